#pragma once
// The invoices of a period as the accountants' files read them (ALTERDATA and
// SUPERSOFT): the selection with the voided numbers, each document's party read
// once with the run, the item rows of a document, the group sums and the number
// forms both layouts share.
#include "platform/base/currency.h"
#include "platform/db/transaction.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace nvx::db {
class Connection;
class ForwardRow;
}

namespace nvx::fiscal_export {
struct EstadoExportacao;
}

namespace nvx::fiscal_export::contabil {

// The item table and party type letter of a document's `TIPOCF`: "CL" or "C" a
// customer (`MOVCLI`, "C"), "FF" or "F" a supplier (`MOVFOR`, "F"), anything else a
// branch (`MOVFIL`, "X").
void TipoParteDe(const QString& tipocf, QString& tabela, QString& tipoCli);

// A party's registry row with its country's central-bank code.
struct ParteContabil {
    QString CODIGO, CGC, RAZSOCIAL, NOME, ENDERECO, NUM, COMPLEMENTO, BAIRRO, CIDADE, CEP, ESTADO, TELRES, TELCOM, FAX,
        INSCR, EMAIL, IM, FJ, CONTATO, SUFRAMA, CODMUN, BACEN;
    QDate DTCAD, DTNASC;

    bool estrangeiro() const { return ESTADO.trimmed() == QLatin1String("EX"); }
    // The document number as the files carry it: 14 zeros for a foreign party.
    QString documento() const { return estrangeiro() ? QString(14, QLatin1Char('0')) : CGC; }
    // "S" for an ICMS taxpayer: not foreign, a CNPJ (14 digits), a state registration
    // that is neither empty nor "ISENTO".
    bool contribuinte() const;
};

// One row of the selection: an invoice of `NFISCAL` or a voided number of `NFINUTIL`
// (`NPED` 0), with the kind (`TPNF` or the voided number's `STATUS`).
struct NotaContabil {
    qint64 NPED = 0;
    QDate DTEMISSAO, DTCAD;
    qint64 NF = 0;
    QString SERIE, ES, CLIFORN, TIPOCF, CODFISCAL, NATOP, XML, tipo;
    bool nossa = false;
    // The party's item table and type letter (`MOVCLI`/"C", `MOVFOR`/"F", `MOVFIL`/"X").
    QString tabela, tipoCli;

    // The number in six digits at least ("001234").
    QString numero() const { return QString::number(NF).rightJustified(6, QLatin1Char('0')); }
    // "NF 001234 série 1", as messages name the document.
    QString descricao() const;
    // One of the kinds the books write ("NE", "NC", "NF").
    bool escrituravel() const;
};

// What to select: the direction of the documents by their own `ES` or by their
// operation header's (`CTR.ES`), the kinds (literals of the closed list), the cash
// register.
struct FiltroNotas {
    QString esNota;
    QString esOperacao;
    QStringList tipos;
    bool excluiCupons = false;
    QString caixa;
};

// The documents of the period in the file's order (DTEMISSAO, NOSSANF, NF) united
// with the voided numbers, with their parties gathered in `partes` (by type letter
// and code). Every value is bound.
struct NotasDoPeriodo {
    QList<NotaContabil> notas;
    FiltroNotas filtro;
    QHash<QString, ParteContabil> partes;

    const ParteContabil* parteDe(const NotaContabil& n) const;
    // "NF 001234 série 1: cliente/fornecedor 000123 não cadastrado." for every
    // document that writes records and has no party row; empty when all have one.
    QStringList partesFaltando() const;
};
NotasDoPeriodo LeNotasDoPeriodo(db::Connection& conexao, const EstadoExportacao& estado, const FiltroNotas& filtro);

// The product of an item with its type, as the product lists read it.
struct ProdutoContabil {
    bool cadastrado = false;
    QString ISBN1, TITLE, UN, CLASSFISC, CSTPIS, CSTCOFINS, CSTIPIS, CSTIPIE, tipo, nomeTipo;
    QVariant ICMS;
    QDate DTCAD;
};

// One item row of a document, joined with its operation header and product.
struct ItemContabil {
    QString CFOP, CST, TPPROD, ES, FPG, NBOOK, NCM, UN, CSTIPI, CSTPIS, CSTCOFINS, TITLE, ISBN1;
    qint64 NREG = 0;
    double ALIQICMS = 0, ALIQIPI = 0, MVA = 0, ALIQICMSST = 0;
    qint64 QTDE = 0;
    Currency PRLISTA, PRUNIT, BASEICMS, BASEICMSST, VICMS, VST, BASEIPI, VIPI, VFRETE, VSEG, VOUTRO;
    ProdutoContabil produto;

    bool livro() const { return TPPROD.trimmed() == QLatin1String("L"); }
    Currency bruto() const { return PRLISTA * QTDE; }
    Currency liquido() const { return PRUNIT * QTDE; }
    // A book's value is its list price, its discount the difference to the price sold;
    // any other product's value is the price sold, without discount.
    Currency valor() const { return livro() ? bruto() : liquido(); }
    Currency desconto() const { return livro() ? bruto() - liquido() : Currency(); }
    // The ICMS rate in hundredths, as groups compare it (7.5 % is 750).
    qint64 centesimosICMS() const;
};

// What an item row carries: only what the books sum (CFOP, CST, kind, direction,
// payment, rates and amounts), the item's own texts (codes, NCM, unit, CSTs, title
// and ISBN) and substitution rates (MVA, ST rate) too, or the texts and its product
// with its type for the product list.
enum class ColunasItens { Valores, Itens, ItensEProdutos };

// The item rows of the period's documents, read in one statement over the three item
// tables (the closed list) in the documents' order and handed out document by
// document as they come. A document's rows are those of its party's item table whose
// operation header has its number, series, party and kind, the direction or, for a
// cancelled document, `BX` "0", and the branch; ordered by CFOP, CST, ICMS rate and
// `NREG`. `direcaoSempre` keeps the direction condition for a cancelled document too;
// only documents of the kinds `tipos` have items read, with the `colunas` asked.
class ItensDoPeriodo {
public:
    ItensDoPeriodo(db::Connection& conexao, const EstadoExportacao& estado, const NotasDoPeriodo& notas,
                   const QStringList& tipos, bool direcaoSempre, ColunasItens colunas = ColunasItens::Itens);

    // Hands `documento` every document of the list in the list's order with its items
    // (none for a document without items or not of the kinds). The rows come straight
    // from the engine while the documents are handed out: `documento` must not run
    // another statement on the connection (PostgreSQL would lose its rows).
    using Documento = std::function<void(const NotaContabil& nota, const QList<ItemContabil>& itens)>;
    void percorre(const Documento& documento);

private:
    QString sql(QVariantList& valores) const;

    db::Connection& c_;
    const EstadoExportacao& e_;
    const NotasDoPeriodo& notas_;
    QStringList tipos_;
    bool direcaoSempre_;
    ColunasItens colunas_;
    // By document key, the position in the list of its first document.
    QHash<QString, int> posicoes_;
    // The item tables joined (positions in the closed list), those of the documents'
    // parties.
    std::vector<int> tabelas_;
    // The product types by code, read before the items when the products are read.
    QHash<QString, ProdutoContabil> tiposProduto_;
};

// The reading of a run's documents. On PostgreSQL one transaction, in which the
// server keeps the rows its statements sort and hash in memory rather than in files
// of its own: room for the item rows of about `documentos` documents, within bounds.
// The setting is the transaction's own and goes with it when the reading ends, so
// the connection is left as it was found. On SQLite nothing is opened.
class LeituraDoPeriodo {
public:
    LeituraDoPeriodo(db::Connection& conexao, qsizetype documentos);

private:
    std::optional<db::Transaction> transacao_;
};

// The sums of a group of items as both books take them.
struct SomasContabeis {
    Currency bruto, desconto, baseICMS, vICMS, baseST, vST, baseIPI, vIPI, frete, seguro, outras;
    // The last positive rates of the group (0 when none).
    double aliquotaIPI = 0, aliquotaICMS = 0;

    // A book adds its list value and the discount; any other product its net value.
    void soma(const ItemContabil& i, bool comST = true);
    Currency valorContabil() const { return bruto - desconto + vST + vIPI + frete + seguro + outras; }
};

// A field of a forward read as text (empty when null) and as an amount (0 when null).
QString textoLido(const db::ForwardRow& r, int c);
Currency moedaLida(const db::ForwardRow& r, int c);

// Whole cents of an amount, rounded half away from zero.
qint64 centavos(Currency valor);
// The amount with "," for decimals, two decimals, and "." between thousands when
// `milhares` ("###,##0.00" or "######0.00"), whatever the workstation's settings.
QString DinheiroBR(Currency valor, bool milhares = false);
// DinheiroBR written at the end of `texto`.
void AcrescentaDinheiroBR(QString& texto, Currency valor, bool milhares = false);

} // namespace nvx::fiscal_export::contabil
