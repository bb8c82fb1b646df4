#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

// Shared routine unit Bib, theme "text printing": orders, quotes, item lists,
// receipts and cash vouchers as plain text lines at the workstation's column width
// (CFG.LARGURA), for a dot-matrix printer in text mode (full pages) or a receipt
// printer (one ticket). Each routine creates the coupon viewer, activates the
// order printer, composes the text from the data module's datasets as the caller
// positioned them (AuxPed, AUXPEDFF, CF, Recibos, the company row Empr, the system
// row Base, the operation type OP) and prints it. One document is printed at a time.
namespace Bib {

// Order or quote with prices and totals on matrix pages; false when the printer
// could not be activated (nothing printed).
bool ImprimePedidoMatricial(const QString& operacao, const QString& nf, const QString& serie, double outros,
                            const QStringList& obs, int npedido, const QDate& data, const QString& hora,
                            const QString& cliforn);
// The same document as one receipt-printer ticket. True also when the printer could
// not be activated (the viewer said so and nothing was printed).
bool ImprimePedidoCupom(const QString& operacao, const QString& nf, const QString& serie, double outros,
                        const QStringList& obs, int npedido, const QDate& data, const QString& hora,
                        const QString& cliforn);
// The items of AUXPEDFF on matrix pages: the supplier order (priced by the company's
// PEDFF "V", else quantities only), "Itens a Separar" and the quote status lists.
// The party argument "CL" leaves out the notes to the supplier.
bool ImprimeListaItens(const QString& operacao, const QString& nf, const QString& serie, const QString& direita,
                       const QString& titulo, double outros, const QStringList& obs, int npedido, const QDate& data,
                       const QString& hora, const QString& cliforn);
// A cash withdrawal or supply voucher on the receipt printer; true.
bool ImprimeComprovanteCaixa(const QString& titulo, const QString& caixa, const QString& operador,
                             const QStringList& obs, double valor);
// The customer receipt of the rows of Recibos (the means received, DC "C", first,
// then the titles settled) on matrix pages; false when the printer could not be
// activated.
bool ImprimeRecibo(const QString& recibo, const QString& descricao);

// The page counter of the matrix documents (reset by each document, raised by each
// page header).
int ContadorPaginas();

// The clock the documents print (the server's by default); the tests fix it.
void DefineRelogioImpressao(std::function<QDateTime()> relogio);

} // namespace Bib
