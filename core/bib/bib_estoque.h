#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

// Shared routine unit Bib, theme "stock rows": the ESTOQUE row of a book in a
// branch, created or flagged for the next stock export, one quantity set, the
// quantity older orders have committed, the shelf location and the short stock line
// of the search screens. Stamps come from the server clock.
namespace nvx::db {
class Connection;
}

namespace Bib {

// Flags every stock row of the book, in every branch, for the next export (DTATU now,
// ATUALIZAR "S"); a book without any stock row gets one in the working branch with
// that DI and every quantity 0. Workstations doing it at once for the same new book
// end with one row, each flagging it.
void RecalculaEstoque(const QString& nbook, const QString& di);
// The same on a connection of its own (a thread other than the program's).
void RecalculaEstoque(nvx::db::Connection& conexao, const QString& nbook, const QString& di);
// RecalculaEstoque of every book whose publisher or supplier is `fornecedor`, in two
// set-based statements.
void RecalculaEstoqueFornecedor(nvx::db::Connection& conexao, const QString& fornecedor);

// Sets one quantity column of the book's row in the branch through DM->Est, creating
// the row with zero quantities when missing, flags it for export and clears its
// marketplace columns.
void GravaEstoque(const QString& nbook, const QString& filial, const QString& di, const QString& coluna, int qtde);

// Sets to null, in the book's stock row of the branch, the column of each marketplace
// of TAB_MP, in one statement inside the caller's transaction; a failure raises.
void LimpaMarketplacesEstoque(const QString& nbook, const QString& filial);
// The same with the marketplace codes read once beforehand (CodigosMarketplace), for
// a batch of books.
void LimpaMarketplacesEstoque(const QString& nbook, const QString& filial, const QStringList& codigos);
// The marketplace codes of TAB_MP that are columns of ESTOQUE added for a marketplace
// (plain identifiers, none of the table's declared columns); empty when they cannot
// be read.
QStringList CodigosMarketplace();
QStringList CodigosMarketplace(nvx::db::Connection& conexao);

// The quantity of the book committed in the working branch by orders authorised
// before `data`, leaving out the order `npedExcluido`: open quote and order items,
// open reservations and open branch orders, each counting QTDE minus QTBAIXA.
int QtdeComprometida(const QString& nbook, int npedExcluido, const QDateTime& data);

// LOCEST of the book in the working branch: through DM->Est, and with a statement of
// its own (empty unless exactly one row). Empty without a row.
QString LocalEstoque(const QString& nbook);
QString BuscaLocalEstoque(const QString& nbook);

// The stock line of the current DM->LvEst row: "Local: " and the location, then the
// quantities that are not 0 (" Disp:", " Exa:", " Cgr:", " Res:", " Ped:", " Csg:"
// when the company shows consignment, " Dp:"), or only " Disp:" and the available
// quantity net of reservations, when above 0, when the company shows only that.
QString TextoEstoque();
// The quantities of that line, without the location, from the counts given by
// column name ("disp", "exame", ...); with `milhares` the numbers carry the
// thousands separator ("1.500").
QString QuantidadesEstoque(const std::function<int(const char*)>& qtde, bool milhares = false);

// The cut-off position's rows (EST_CORTE) recomputed from their holders' breakdown
// (EST_CORTE_CSG): EXAME the sum of the customers' rows, CONSIG of the suppliers',
// SDANT then DISP + OUTS + EXAME - CONSIG. Of one product of a branch, or (both empty)
// every row holding exam or consignment quantities. Answers the rows changed.
int RecompoePosicaoCorte(nvx::db::Connection& conexao, const QString& filial = QString(),
                         const QString& nbook = QString());

} // namespace Bib
