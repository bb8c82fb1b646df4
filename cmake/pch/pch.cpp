// The unit that carries the precompiled headers of nvx_pch.h.
