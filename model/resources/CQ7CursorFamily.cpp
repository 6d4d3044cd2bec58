/*
 * Gives the cursor family its out-of-line destructor; the base class handles name and members.
 */
#include "model/resources/CQ7CursorFamily.h"

CQ7CursorFamily::~CQ7CursorFamily() = default;
