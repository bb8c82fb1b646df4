#include "core/senhas.h"
