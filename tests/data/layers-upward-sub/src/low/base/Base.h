#pragma once
#include "low/sub/Sub.h"
