#pragma once

// The one reading of the authority's status codes shared by every printed
// rendering: which mean a cancelled document and which a denied one.
namespace nvx::danfe {

// 101, 135, 151 and 155.
bool StatusCancelado(int cStat);
// 110, 301, 302 and 303.
bool StatusDenegado(int cStat);

} // namespace nvx::danfe
