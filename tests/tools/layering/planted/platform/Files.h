#pragma once
#include "platform/canvas/Canvas.h"
