/*
 * Places the family's virtual destructor in this one translation unit.
 */
#include "model/resources/CQ7SliderFamily.h"

CQ7SliderFamily::~CQ7SliderFamily() = default;
