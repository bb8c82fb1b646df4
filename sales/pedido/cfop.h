#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// The CFOP and nature of operation of an invoice item, decided from the facts given
// (the operation's row of TPOP, the party, the company, the product), with no reads.
namespace nvx::sales {

// The row of TPOP of one operation: its name and default CFOPs.
struct OperacaoTPOP {
    QString codigo, nome, estado, fora, exterior, isentoPF, stEstado, stFora;
};

// The party an item is invoiced to, with the company it is compared to.
struct ParteCFOP {
    QString codigo;      // CLIFORN.CODIGO
    QString fj;          // "F" individual, "J" legal person
    QString uf;          // the party's state, "EX" abroad; empty counts as the company's
    QString cidade;      // CLIFORN.CIDADE
    QString cgc;         // CLIFORN.CGC
    bool contribuinte = false;
    QString ufEmpresa;   // EMPRESA.ESTADO
    QString cgcEmpresa;  // EMPRESA.CGC
};

// The product of the item: its publisher (none when no product has the code) and
// whether its stock in the branch is consignment stock.
struct ProdutoCFOP {
    QString codigo; // empty: no product given
    std::optional<QString> editora;
    bool consignado = false;
};

// The branch's stock of one product: own stock (DISP + EXAME + EV + DP) and
// consignment stock (CONSIG).
struct EstoqueProduto {
    double proprio = 0;
    double consignado = 0;
};

// The CFOP of an item: `uso` is "Comercial", "Consumo" or "Imobilizado", `st` tells
// that the item carries tax substitution, `zfm` lists the cities of the Manaus
// free-trade zone and `selos` the publisher codes of the company's own imprints.
QString DefineCFOP(const OperacaoTPOP& op, const ParteCFOP& parte, const ProdutoCFOP& produto, const QString& uso,
                   bool st, const QStringList& zfm, const QStringList& selos);

// Whether the CFOP of an item of operation `op` for `uso` depends on the product's
// stock being consignment stock (a plain sale for resale).
bool CFOPUsaConsignacao(const QString& op, const QString& uso);

// The operation's name, or "VENDA DE MERCADORIA ZFM" for a sale to a legal person
// in a city of the free-trade zone.
QString NaturezaZFM(const OperacaoTPOP& op, const QString& fj, const QString& cidade, const QStringList& zfm);

// True when the branch's stock of the product is all consignment stock; false on
// the installations "3171" and "3717" and when the product has no stock row.
bool ProdutoConsignado(const QString& codigoBase, const std::optional<EstoqueProduto>& estoque);

// The own-production counterpart of `cfop` when the product's publisher is an own
// imprint; otherwise `cfop` unchanged.
QString CFOPProducaoPropria(const QString& cfop, const std::optional<QString>& editora, const QStringList& selos);

} // namespace nvx::sales
