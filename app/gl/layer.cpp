#include "app/gl/layer.h"

TglLayer tglLayer;
