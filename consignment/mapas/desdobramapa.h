#pragma once
// The split of a supplier's consignment maps into the consignment purchases of the
// notes it issued for them later: the maps' open items, the notes given to them by
// hand or matched from the supplier's NF-e files, and the recording of the notes.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace nvx::db {
class Connection;
}
namespace nvx::nfe {
class TNvNFe;
}

namespace nvx::consignment {

// The note a map item is given to. A note is its type, series, number and key
// together: two notes of one number in two series are two notes.
struct DadosNota {
    QString TPNF = QStringLiteral("NE"); // "NE" NF-e, "NF" another invoice
    QString CHAVENFE;
    qint64 NF = 0; // 0: no note
    QString SERIE = QStringLiteral("1");
    QDate DTEMISSAO;
};

// One open item of the supplier's maps and the part of it given to a note.
struct ItemMapa {
    enum Status { Marcado = 0, Livre = 1, Atribuido = 2 };
    int NREG = 0; // the map item in MOVFOR
    int NPED = 0; // the map's header
    QDateTime DTPED;
    QString NBOOK, ISBN1, TITLE, CFOP;
    double PRUNIT = 0;
    int QTDDEVOLVER = 0; // open quantity as read
    int QTDNOTA = 0;     // quantity moved to the note
    int STATUS = Livre;
    DadosNota nota;
};

// The open items of the supplier's maps in the branch: its consignment purchases
// (operation "5") without invoice number, items not written off with an open
// quantity, by product code descending. One bound statement.
std::vector<ItemMapa> CarregaMapa(db::Connection& c, const QString& fornecedor, const QString& filial);

// The note dialog's answer for one row: the row takes the note; without a number it
// is free again, without date, type or quantity.
void AtribuiNota(ItemMapa& item, const DadosNota& nota);
// The same note for every marked row.
void IncluiNota(std::vector<ItemMapa>& itens, const DadosNota& nota);
// The quantity a row keeps when the user types `digitada`: never above the open
// quantity, and the whole open quantity for 0 on a marked or assigned row.
int QuantidadeNota(const ItemMapa& item, int digitada);

// A supplier's file left out of the link, and why.
struct ArquivoRecusado {
    QString arquivo, motivo;
};

struct ResultadoVinculo {
    int lidos = 0, usados = 0;
    std::vector<ArquivoRecusado> recusados;
};

// Matches the supplier's NF-e files of `pasta` (every name ending ".xml" in any
// case, in name order) to the rows: a file is used only when it passes
// ConfereNFeRecebida for the supplier's CNPJ, is not later than `dataMapa`, has lines
// of CFOP 5917 or 6917 and is not recorded in NFISCAL yet; every other file is listed
// with its reason and the run goes on. Each line of such a file fills the first row
// of its barcode (the barcode itself, its nine ISBN digits, or "978" and those digits)
// and passes what exceeds the row's open quantity on to the following rows of that
// barcode. Throws std::runtime_error "Nenhum arquivo XML na pasta" when there is no
// such file. `progresso` gets each file's full name as it is read.
ResultadoVinculo VinculaNotas(nfe::TNvNFe& componente, db::Connection& c, const QString& pasta,
                              const QString& cnpjFornecedor, const QDateTime& dataMapa, std::vector<ItemMapa>& itens,
                              const std::function<void(const QString&)>& progresso = {});

// What "&Gravar" records with besides the rows.
struct EstacaoDesdobra {
    QString fornecedor, filial, usuario, caixa;
    QString natOp; // the name of operation nature "5"
    QDate hoje;    // the server date
};

struct ResultadoDesdobra {
    QList<int> pedidos; // the new headers, one per note
    // The rows with a note and no quantity, which were not recorded.
    QStringList semQuantidade;
};

// Records one consignment purchase per note of the rows in one transaction: its
// header (numbered from the CTR counter), its NFISCAL row and its items, each copied
// from its map item with the quantity moved; the map items lose that quantity (the
// item is deleted when it had nothing written off and all of it moved) and the map's
// header loses, the new one gains, the value of the part moved. A note already
// recorded, or a map item that no longer holds the quantity read, raises
// std::runtime_error and nothing is kept. Rows with a note and no quantity are not
// recorded. Throws "Nenhuma nota preenchida." when no row has a note.
ResultadoDesdobra GravaDesdobramento(db::Connection& c, const EstacaoDesdobra& estacao,
                                     const std::vector<ItemMapa>& itens);

} // namespace nvx::consignment
