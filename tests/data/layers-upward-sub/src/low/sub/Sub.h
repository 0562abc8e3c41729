#pragma once
#include "low/base/Base.h"
