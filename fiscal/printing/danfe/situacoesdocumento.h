#pragma once
#include <QString>

// The one reading of the authority's status codes shared by every printed
// rendering: which mean a cancelled document and which a denied one.
namespace nvx::danfe {

// 101, 135, 151 and 155.
bool StatusCancelado(int cStat);
// 110, 301, 302 and 303.
bool StatusDenegado(int cStat);
// The caption of the protocol box: the cancellation's (the document marked
// cancelled or of a cancelled status), the denial's, or the authorisation's.
QString DescricaoProtocolo(bool cancelada, int cStat);

} // namespace nvx::danfe
