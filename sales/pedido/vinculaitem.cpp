/*
 * Finds the earlier movement that an item settles and copies its reference into the current AuxPed
 * row. VinculaItemAnterior picks one source by operation code, and both linking routines write
 * through vincula. The item must already be in insert or edit state, and it is left unposted for
 * the caller. AjustaCSTRegime stands apart and only reads the company and product type rows.
 */
#include "sales/pedido/vinculaitem.h"
#include "core/bib/bib_numeros.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/tdm.h"

namespace nvx::sales {

namespace {

using core::DM;

bool temLinhas(db::DataSet& ds)
{
    return ds.active() && !ds.isEmpty();
}

bool uma(const QString& op, const char* codigos)
{
    return op.size() == 1 && QByteArray(codigos).contains(op.at(0).toLatin1());
}

// Writes the earlier row's reference into the item being inserted.
void vincula(double prunit, int nreg, const QString& op, int nf, const QString& referencia)
{
    db::DataSet& item = DM->AuxPed;
    item[QStringLiteral("PRUNITANT")] = Bib::Arredonda(-2, prunit);
    item[QStringLiteral("NREGANT")] = nreg;
    item[QStringLiteral("OPANT")] = op;
    if (nf > 0)
        item[QStringLiteral("NF_ANT")] = nf;
    else
        item[QStringLiteral("NF_ANT")].clear();
    // The reference is appended to the description, so linking the same item twice would leave two
    // references in it.
    item[QStringLiteral("TITULO")] = item[QStringLiteral("TITULO")].asString() + QLatin1Char(' ') + referencia;
}

} // namespace

int VinculaItemAnterior(const QString& op, int qtde, const QVariantMap& referencia)
{
    if (uma(op, "MU"))
        return AbateItemPendente(DM->AxDevFF, qtde);
    if (op == QLatin1String("6") && temLinhas(DM->AxDevFF))
        return AbateItemPendente(DM->AxDevFF, qtde);
    // The order of the tests matters: during an import, "3" and "4" must be caught here before the
    // exam list takes them below. Likewise "6" prefers AxDevFF to AxReserva, and "A" prefers
    // AxReserva to AxMovFil. Once a list is chosen, the others are not tried, even if it lacks the
    // product.
    if (uma(op, "03478FLQS") && core::contexto().RotImpNFe)
        return VinculaItemNFReferenciada(referencia, qtde);
    if (uma(op, "34T"))
        return AbateItemPendente(DM->AxExame, qtde);
    if (uma(op, "56A") && temLinhas(DM->AxReserva))
        return AbateItemPendente(DM->AxReserva, qtde);
    if (op == QLatin1String("A") && temLinhas(DM->AxMovFil))
        return AbateItemPendente(DM->AxMovFil, qtde);
    // The full quantity also comes back when nothing was linked, so the answer alone does not tell
    // the two cases apart.
    return qtde;
}

int AbateItemPendente(db::DataSet& lista, int qtde)
{
    if (!lista.active())
        return qtde;
    const QString nbook = DM->AuxPed[QStringLiteral("NBOOK")].asString();
    // Set before the search so that the rows of a product stand by order and row number. The list
    // keeps this index afterwards.
    lista.setIndexFieldNames(QStringLiteral("nbook;nped;nreg"));
    if (!lista.locate(QStringLiteral("nbook"), nbook))
        return qtde;
    const db::Field* campoNF = lista.findField(QStringLiteral("NF"));
    // Rows of AxReserva are always referred to by their order, even if the list has an invoice
    // column.
    const int nf = campoNF && &lista != &DM->AxReserva ? campoNF->asInteger() : 0;
    const QString referencia = nf > 0 ? QStringLiteral("NF ") + QString::number(nf)
                                      : QStringLiteral("Ped ") + lista[QStringLiteral("nped")].asString();
    const int aberto = lista[QStringLiteral("qtde")].asInteger();
    // With 5 open and 8 asked, 5 are covered, the row drops to 0 and the caller still has 3 to
    // place; with 10 open, all 8 are covered and 2 stay open.
    const int coberto = aberto >= qtde ? qtde : aberto;
    lista.edit();
    lista[QStringLiteral("qtde")] = aberto - coberto;
    lista.post();
    vincula(lista[QStringLiteral("prunit")].asFloat(), lista[QStringLiteral("nreg")].asInteger(),
            lista[QStringLiteral("op")].asString(), nf, referencia);
    // Removal comes last because vincula reads the price, number and operation from this row.
    if (lista[QStringLiteral("qtde")].asInteger() == 0)
        lista.remove();
    return coberto;
}

int VinculaItemNFReferenciada(const QVariantMap& movimento, int qtde)
{
    // A key absent from the map reads as 0 or empty text, so the caller must pass a movement that
    // was really found.
    const int nf = movimento.value(QStringLiteral("NF")).toInt();
    vincula(movimento.value(QStringLiteral("PRUNIT")).toDouble(), movimento.value(QStringLiteral("NREG")).toInt(),
            movimento.value(QStringLiteral("OP")).toString(), nf, QStringLiteral("NF ") + QString::number(nf));
    return qtde;
}

QString AjustaCSTRegime(const QString& cst)
{
    // A closed company table gives 0, which is neither regime: an empty code then takes CSTNAC and
    // any other code is kept.
    const int crt = DM->Empr.active() ? DM->Empr[QStringLiteral("CRT")].asInteger() : 0;
    const auto doTipo = [](const char* coluna) {
        return DM->Tipo_Produto.active() ? DM->Tipo_Produto[QString::fromLatin1(coluna)].asString().trimmed()
                                         : QString();
    };
    const QString c = cst.trimmed();
    if (c.isEmpty())
        return doTipo(crt == 1 ? "CSOSN" : "CSTNAC");
    // The length tells the two code families apart: under regime 1 "00" is replaced by the type's
    // CSOSN and "102" is kept; under regime 3 it is the reverse, with CSTNAC. If the product type
    // table is closed, the replacement is empty.
    if (c.size() == 2 && crt == 1)
        return doTipo("CSOSN");
    if (c.size() == 3 && crt >= 2)
        return doTipo("CSTNAC");
    return cst;
}

} // namespace nvx::sales
