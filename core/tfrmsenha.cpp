#include "core/tfrmsenha.h"
