#pragma once
// Data that must print exactly as given inside tagged receipt text: a customer's
// name, a product description, an observation, any text from outside.
//
// Every caller that builds tagged text for the receipt printer passes each datum
// through textoLiteral() before putting it between its own tags, for example
//     "<n>" + textoLiteral(cliente.nome) + "</n>"
// The datum is wrapped in "<ignorar_tags>" blocks, and every "</" in it is split
// across two blocks, so nothing in it can close the block or any enclosing block
// ("<ce>", "<ad>" ...): "<bmp>", "</corte_total>" or "</ignorar_tags>" in a name
// print as those letters. Control characters other than CR and LF become spaces,
// so no command byte reaches the printer from the data. The printer must translate
// tags (TraduzirTags on, as it always is in this system).
#include <QString>

namespace nvx::posprinter {

QString textoLiteral(const QString& dado);

} // namespace nvx::posprinter
