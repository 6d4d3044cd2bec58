/*
 * Gives the border family's virtual destructor its definition outside the header.
 */
#include "model/resources/CQ7BorderFamily.h"

CQ7BorderFamily::~CQ7BorderFamily() = default;
