#include "model/core/CObserver.h"

void CObserver::Update(CObservable* /*observable*/, std::int32_t /*hint*/) {}
