#pragma once
// The last sale moved to the order routines, where the subscription screen reads it too.
#include "sales/pedido/ultimavenda.h"
