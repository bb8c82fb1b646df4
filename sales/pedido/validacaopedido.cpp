/*
 * Tests operation codes and party documents, and compares typed invoice totals with those on the
 * header buffer. Refusals come back as message texts, empty when nothing stands in the way, so
 * showing them is left to the caller. No state is kept here: the functions read the current rows
 * of DM->AuxCtr and DM->CF. PosicionaParte has to run before DocumentoDaParte, which never moves
 * DM->CF, and the document it finds is what RecusaDocumentoDoPedido compares with the company's.
 */
#include "sales/pedido/validacaopedido.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_textos.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"

namespace nvx::sales {

namespace {

// The amount rounded to whole units, halves away from zero, as "###,##0" shows it.
qint64 unidades(Currency valor)
{
    const qint64 meio = Currency::Scale / 2;
    const qint64 r = valor.raw();
    // Integer division drops the fraction towards zero, so a negative amount is rounded as a
    // positive one and negated again: 10.50 gives 11 and -10.50 gives -11.
    return r >= 0 ? (r + meio) / Currency::Scale : -((-r + meio) / Currency::Scale);
}

bool iguais(Currency a, Currency b)
{
    // Closeness is not what counts: 9.50 and 10.49 both become 10 and agree, while 10.49 and 10.50
    // differ.
    return unidades(a) == unidades(b);
}

Currency valorCabecalho(const char* coluna)
{
    return Currency::fromDouble(core::DM->AuxCtr[QString::fromLatin1(coluna)].asFloat());
}

} // namespace

bool CodigoEm(const QString& op, const char* codigos)
{
    return op.size() == 1 && QLatin1String(codigos).contains(op.at(0));
}

bool OperacaoConsigoMesma(const QString& op)
{
    return (op.size() == 1 && op.at(0) >= QLatin1Char('9') && op.at(0) <= QLatin1Char('H')) || CodigoEm(op, "OPRX");
}

bool MesmoDocumento(const QString& documento, const QString& outro)
{
    const QString digitos = Bib::SoDigitos(documento);
    // Without the empty test, two parties with no document would count as the same one.
    return !digitos.isEmpty() && digitos == Bib::SoDigitos(outro);
}

bool MesmaRaizCNPJ(const QString& documento, const QString& outro)
{
    return Bib::SoDigitos(documento).left(8) == Bib::SoDigitos(outro).left(8);
}

bool AnosReferenciaMisturados(const QStringList& anosEmOrdem)
{
    QString referencia;
    for (const QString& ano : anosEmOrdem) {
        if (ano.isEmpty())
            continue;
        if (referencia.isEmpty())
            referencia = ano;
        else if (ano != referencia && ano <= QLatin1String("18"))
            return true;
    }
    return false;
}

TotaisNF TotaisCalculadosNF()
{
    const Currency lista = valorCabecalho("TOTALLISTA");
    // The values are matched to the fields of TotaisNF by position, so both orders must change
    // together. A list total of 100.00 with a net total of 90.00 gives a discount of 10.00.
    return TotaisNF{valorCabecalho("TOTALNF"),    lista - valorCabecalho("TOTALLIQ"), lista,
                    valorCabecalho("BASEICMS"),   valorCabecalho("VLICMS"),           valorCabecalho("BASEICMSST"),
                    valorCabecalho("VLICMSST"),   valorCabecalho("VLIPI")};
}

QString DiferencaTotaisNF(const TotaisNF& lancados, const TotaisNF& calculados, bool valeCompra)
{
    // This branch returns either way, so the taxes are not looked at once the total is above 1.00;
    // a total of exactly 1.00 goes on to them.
    if (!valeCompra && lancados.total > Currency::fromUnits(1)) {
        const bool difere = !iguais(lancados.total, calculados.total) || !iguais(lancados.desconto, calculados.desconto)
                            || !iguais(lancados.produtos, calculados.produtos);
        return difere ? QStringLiteral("Os totais lançados diferem do valor da Nota.") : QString();
    }
    struct Imposto {
        Currency TotaisNF::*valor;
        const char* mensagem;
    };
    // The order of the rows decides which difference is reported when several taxes differ.
    static constexpr Imposto impostos[] = {
        {&TotaisNF::baseICMS, "A base ICMS lançada difere do valor calculado.\rLançado: "},
        {&TotaisNF::icms, "O ICMS lançado difere do valor calculado.\rLançado: "},
        {&TotaisNF::baseICMSST, "A base ICMS ST lançada difere do valor calculado.\rLançado: "},
        {&TotaisNF::icmsST, "O ICMS ST lançado difere do valor calculado.\rLançado: "},
        {&TotaisNF::ipi, "O IPI lançado difere do valor calculado.\rLançado: "},
    };
    for (const Imposto& i : impostos) {
        const Currency lancado = lancados.*i.valor;
        const Currency calculado = calculados.*i.valor;
        // A tax left at 0 counts as not typed and is skipped, whatever was computed.
        if (lancado > Currency() && !iguais(lancado, calculado))
            return QString::fromUtf8(i.mensagem) + formatMoney(lancado.toDouble(), 2) + QStringLiteral("  Calculado: ")
                   + formatMoney(calculado.toDouble(), 2);
    }
    return QString();
}

void PosicionaParte(const QString& tipoCF, const QString& cf)
{
    db::DataSet& ds = core::DM->CF;
    // A closed or empty DM->CF leaves the pointer null, which leads to opening the party below
    // instead of reading a missing row.
    const db::Field* codigo = ds.active() && !ds.isEmpty() ? ds.findField(QStringLiteral("CODIGO")) : nullptr;
    if (codigo && codigo->asString().trimmed() == cf)
        return;
    const QString tipo = tipoCF == QLatin1String("FF")   ? QStringLiteral("F")
                         : tipoCF == QLatin1String("FI") ? QStringLiteral("X")
                                                         : QStringLiteral("C");
    Bib::AbreCliforn(tipo, cf);
}

QString DocumentoDaParte(const QString& cf)
{
    db::DataSet& ds = core::DM->CF;
    if (cf.isEmpty() || !ds.active() || ds.isEmpty())
        return QString();
    const db::Field* codigo = ds.findField(QStringLiteral("CODIGO"));
    const db::Field* cgc = ds.findField(QStringLiteral("CGC"));
    // An empty answer also means that DM->CF stands on another party. RecusaDocumentoDoPedido then
    // finds no digits to compare and lets the own-company check pass.
    return codigo && codigo->asString().trimmed() == cf && cgc ? cgc->asString().trimmed() : QString();
}

QString RecusaDocumentoDoPedido(const QString& op, const QString& tpnf, const QString& transp,
                                const QString& documentoParte, const QString& cgcEmpresa)
{
    if (tpnf == QLatin1String("NC") && !transp.isEmpty())
        return QStringLiteral("O NFC-e é apenas para venda presencial. Para entrega, utilize a opção de NF-e.");
    if (MesmoDocumento(documentoParte, cgcEmpresa) && !OperacaoConsigoMesma(op))
        return QStringLiteral("Não é possível fazer essa operação para si mesmo!");
    return QString();
}

QString MensagemSemParte(const QString& tipoCF)
{
    // Any kind other than "CL" and "FF" gets the branch text here, whereas PosicionaParte treats
    // an unknown kind as a customer.
    return tipoCF == QLatin1String("CL")   ? QStringLiteral("Selecione o cliente antes de continuar")
           : tipoCF == QLatin1String("FF") ? QStringLiteral("Selecione o fornecedor antes de continuar")
                                           : QStringLiteral("Selecione a filial antes de continuar");
}

} // namespace nvx::sales
