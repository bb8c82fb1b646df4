#pragma once

namespace nvx::stock {

// Registers "TFrmCLpEst": the caption of its command selects the kind; the event
// screen opens it with the process label (code and name) and the event's code in
// "vCGR".
void registraListas();

} // namespace nvx::stock
