/*
 * Builds only if these board headers compile together; nothing is checked at run time.
 */
#include <gtest/gtest.h>

#include "board/ChipAttachment.h"
#include "board/Table.h"
#include "board/Unique.h"

TEST(BoardHeaders, Compile) { SUCCEED(); }
