#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

// The transfer and branch-order file another branch's export writes for this one: a
// header line (kind, origin branch, origin order, total, invoice, series, date) and
// one line per item (product, quantity, list and unit price in cents). No database,
// no user interface: the screen loads what this reads.
namespace nvx::stock {

struct CabecalhoTransferencia {
    QChar tipo;              // "T" or "E" products sent, "P" a branch order
    QString filial;          // origin branch
    int npedOrigem = 0;      // the order's number at the origin
    qint64 valor = 0;        // cents
    QString nf, serie;
    QDate data;
};

struct ItemTransferencia {
    int linha = 0;           // 1-based line of the file
    QString nbook;
    bool valido = false;     // the quantity and prices are numbers
    int qtde = 0;
    qint64 prlista = 0, prunit = 0; // cents
};

enum class LeituraTransferencia {
    Lida,
    Vazia,       // no line, or an empty first line
    Invalida,    // the header's fields are not what the layout says
};

struct ArquivoTransferencia {
    LeituraTransferencia leitura = LeituraTransferencia::Vazia;
    CabecalhoTransferencia cabecalho;
    std::vector<ItemTransferencia> itens;

    bool ehPedido() const { return cabecalho.tipo == QLatin1Char('P'); }
    bool ehTransferencia() const { return cabecalho.tipo == QLatin1Char('T') || cabecalho.tipo == QLatin1Char('E'); }
};

// Reads the lines of the file; blank lines after the header are passed over.
ArquivoTransferencia LeArquivoTransferencia(const QStringList& linhas);

} // namespace nvx::stock
