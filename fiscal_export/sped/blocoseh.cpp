/*
 * Turns the totals already gathered in `x.e` into the records of blocks E and H, written line by
 * line through `x.s`. VerificaBlocoH has to run before the first line is written, since it refuses
 * the run by throwing. Bloco_E derives the amounts due and leaves two results in `x` for its
 * caller: the credit to carry and the flag that a payment default was used. Bloco_H reads the
 * inventory from the database itself, under the same condition VerificaBlocoH tests. The stored
 * monthly balance is reached by two separate functions that know nothing of `x`.
 */
#include "fiscal_export/sped/blocoseh.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "fiscal_export/sped/linhasbanco.h"
#include "fiscal_export/sped/spedfiscal.h"
#include "platform/base/installsettings.h"
#include "platform/db/connection.h"

#include <vector>

namespace nvx::fiscal_export::sped {

namespace {

// Fills the amount fields of a record for which this code has no figure, because the position of
// each field in the line is fixed.
const QString kZero = QStringLiteral("0,00");

QString valor(Currency v)
{
    return NumeroSPED(v.toDouble());
}

// The key of a month in SPED_SALDOICMS, such as "202303" for any day of March 2023, so reading and
// writing must both go through here.
QString anoMes(const QDate& mes)
{
    return mes.toString(QStringLiteral("yyyyMM"));
}

// The due date of the month's ICMS: the configured day of the following month, or
// the period end when the installation has none.
QDate vencimento(ExecucaoSPED& x)
{
    bool ok = false;
    // A missing, non-numeric or out-of-range day falls back to the period end and raises
    // `confiraE116`, so the default does not go unnoticed.
    const int dia = installSettings().value(QStringLiteral("SPED/DiaVencimentoICMS")).trimmed().toInt(&ok);
    if (!ok || dia < 1 || dia > 31) {
        x.confiraE116 = true;
        return x.e.fim;
    }
    // Day 31 is cut to the length of the following month: a period ending on 31 January 2023 with
    // day 31 configured is due on 28 February.
    const QDate seguinte = QDate(x.e.fim.year(), x.e.fim.month(), 1).addMonths(1);
    return QDate(seguinte.year(), seguinte.month(), std::min(dia, seguinte.daysInMonth()));
}

// The configured revenue code, or `padrao` when the setting is blank; using the default raises the
// same flag as a missing due day.
QString codigoReceita(ExecucaoSPED& x, const QString& chave, const QString& padrao)
{
    const QString codigo = installSettings().value(chave).trimmed();
    if (!codigo.isEmpty())
        return codigo;
    x.confiraE116 = true;
    return padrao;
}

// An obligation to pay (E116 of the ICMS, E250 of the ST): amount, due date, revenue
// code and the month it refers to.
void obrigacao(ExecucaoSPED& x, const QString& reg, const QString& codOr, Currency vlOr, const QString& codRec)
{
    x.s.linha({reg, codOr, valor(vlOr), DataSPED(vencimento(x)), codRec, QString(), QString(), QString(), QString(),
               x.e.fim.toString(QStringLiteral("MMyyyy"))});
}

// Debits less credits and the balance brought forward give either an amount due or a credit to
// carry, never both. With debits of 1000, credits of 700 and 400 brought forward the result is
// -100: nothing is due and 100 is carried.
void registroE110(ExecucaoSPED& x)
{
    const Currency deb = x.e.debitoICMS, cred = x.e.creditoICMS;
    // An unset previous balance counts as zero.
    const Currency anterior = x.e.saldoCredorAnterior.value_or(Currency());
    const Currency saldo = deb - cred - anterior;
    const Currency apurado = saldo > Currency() ? saldo : Currency();
    // Kept as a positive amount, and reset to zero when tax is due, so no value of an earlier
    // calculation survives in `x`.
    x.saldoCredorTransportar = saldo < Currency() ? -saldo : Currency();
    x.s.linha({QStringLiteral("E110"), valor(deb), kZero, kZero, kZero, valor(cred), kZero, kZero, kZero, valor(anterior),
               valor(apurado), kZero, valor(apurado), valor(x.saldoCredorTransportar), kZero});
    if (apurado > Currency())
        obrigacao(x, QStringLiteral("E116"), QStringLiteral("000"), apurado,
                  codigoReceita(x, QStringLiteral("SPED/CodigoReceitaICMS"), QStringLiteral("046-2")));
}

void registrosST(ExecucaoSPED& x)
{
    // Each entry of TblST is assessed by itself, so the credit of one state does not reduce what
    // another owes. Withheld 500, returned 100 and other credits of 50 leave 350 to pay. A
    // negative result is written in this E210 only and does not touch `saldoCredorTransportar`.
    for (auto it = x.e.TblST.cbegin(); it != x.e.TblST.cend(); ++it) {
        const TotaisST& st = it.value();
        x.s.linha({QStringLiteral("E200"), it.key(), DataSPED(x.e.inicio), DataSPED(x.e.fim)});
        const Currency s = st.ValorRet - st.ValorDev - st.VlOutCredST;
        const Currency recolher = s > Currency() ? s : Currency();
        x.s.linha({QStringLiteral("E210"), st.ValorDev + st.ValorRet > Currency() ? QStringLiteral("1") : QStringLiteral("0"),
                   kZero, valor(st.ValorDev), kZero, valor(st.VlOutCredST), kZero, valor(st.ValorRet), kZero, kZero,
                   valor(recolher), kZero, valor(recolher), valor(s < Currency() ? -s : Currency()), kZero});
        if (recolher > Currency()) {
            // The obligation code depends on whether the entry belongs to the company's own state.
            const bool proprio = it.key() == x.e.vUFEmpr.trimmed();
            obrigacao(x, QStringLiteral("E250"), proprio ? QStringLiteral("002") : QStringLiteral("999"), recolher,
                      codigoReceita(x, QStringLiteral("SPED/CodigoReceitaICMSST"), QStringLiteral("046-2")));
        }
    }
}

// A period ending in February carries the inventory without being asked; other months need the
// checkbox.
bool inventarioPedido(const EstadoExportacao& e)
{
    return e.fim.month() == 2 || e.ChkInventario;
}

struct ItemInventario {
    QString nbook, un;
    double qtd = 0, preco = 0;
    Currency vlItem;
};

// The yearly inventory's rows as block 0 declares their products.
std::vector<ItemInventario> inventarioAnual(ExecucaoSPED& x)
{
    QVariantList valores;
    // filtroFilial adds its condition to the text and its values to `valores`, so the list is
    // complete only once this expression has been evaluated. The inner joins leave out rows whose
    // product is not in LIVROS or has no matching type.
    const QString sql = QStringLiteral("SELECT INV.NBOOK, INV.SDANT, INV.PRECO, TP.UN FROM (EST_ANUAL INV INNER JOIN LIVROS LV "
                                       "ON INV.NBOOK = LV.NBOOK) INNER JOIN TIPO_PRODUTO TP ON LV.TPPROD = TP.CODIGO WHERE "
                                       "INV.SDANT > 0")
                        + x.filtroFilial(QStringLiteral("INV.FILIAL"), valores) + QStringLiteral(" ORDER BY INV.NBOOK");
    std::vector<ItemInventario> itens;
    for (const QVariantMap& r : LinhasBanco(x.c, sql, valores)) {
        ItemInventario i{TextoDe(r, "NBOOK").toUpper(), UnidadeSPED(TextoDe(r, "UN")), NumeroDe(r, "SDANT"),
                         NumeroDe(r, "PRECO"), {}};
        // The item's value in cents, as its H010 writes it, so that H005 adds up to them.
        const qint64 bruto = (MoedaDe(r, "PRECO") * qint64(i.qtd)).raw();
        // Raw amounts count ten-thousandths, so adding half a cent before the division rounds to
        // the nearest cent, away from zero on a tie. For 3 pieces at 1.2345 the raw 37035 becomes
        // 370 cents, that is 3.70.
        const qint64 centavos = (bruto + (bruto < 0 ? -50 : 50)) / 100;
        i.vlItem = Currency::fromRaw(centavos * 100);
        itens.push_back(std::move(i));
    }
    return itens;
}

// Read from the row of the principal's branch, not through filtroFilial; a null date comes back as
// an invalid QDate, which VerificaBlocoH tests for.
QDate dataInventarioAnual(ExecucaoSPED& x)
{
    return x.c.scalar(QStringLiteral("SELECT DT_INV_ANUAL FROM EMPRESA WHERE FILIAL = ?"), {core::principal().vFilial})
        .toDate();
}

} // namespace

Currency SaldoCredorDoMes(db::Connection& c, const QString& filial, const QDate& mes)
{
    const QVariant v =
        c.scalar(QStringLiteral("SELECT SLDCREDOR FROM SPED_SALDOICMS WHERE FILIAL = ? AND ANOMES = ?"), {filial, anoMes(mes)});
    return v.isNull() ? Currency() : Currency::fromDouble(v.toDouble());
}

void GravaSaldoCredor(db::Connection& c, const QString& filial, const QDate& mes, Currency saldo, const QString& usuario)
{
    const QDateTime agora = core::TDataHoraServidor(c).pegaDataHora();
    // The order serves both statements below: the INSERT names its columns in the order of the
    // UPDATE's placeholders, so a change to one must be made in the other.
    const QVariantList valores{saldo.toDouble(), agora, usuario.left(30), filial, anoMes(mes)};
    const QString atualiza =
        QStringLiteral("UPDATE SPED_SALDOICMS SET SLDCREDOR = ?, DTGERACAO = ?, USUARIO = ? WHERE FILIAL = ? AND ANOMES = ?");
    if (c.exec(atualiza, valores) > 0)
        return;
    // No row yet; another workstation may insert it meanwhile, and then this run's
    // value, the later one, replaces it.
    if (!c.tryExec(QStringLiteral("INSERT INTO SPED_SALDOICMS (SLDCREDOR, DTGERACAO, USUARIO, FILIAL, ANOMES) VALUES "
                                  "(?, ?, ?, ?, ?)"),
                   valores))
        c.exec(atualiza, valores);
}

void VerificaBlocoH(ExecucaoSPED& x)
{
    if (!inventarioPedido(x.e))
        return;
    QVariantList valores;
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM EST_ANUAL INV WHERE INV.SDANT > 0")
                        + x.filtroFilial(QStringLiteral("INV.FILIAL"), valores);
    // Without stock rows Bloco_H writes an empty block, so no date is demanded.
    if (x.c.scalar(sql, valores).toInt() == 0)
        return;
    const QDate data = dataInventarioAnual(x);
    const QDate dezembro(x.e.fim.year() - 1, 12, 31);
    // February insists on 31 December of the year before, for example 31/12/2023 for February
    // 2024. Other months accept any valid date.
    if (!data.isValid() || (x.e.fim.month() == 2 && data != dezembro))
        throw RecusaSPED(QStringLiteral("Gere o Inventário ANUAL de 31/12/%1 antes de continuar.").arg(dezembro.year()));
}

void Bloco_E(ExecucaoSPED& x)
{
    x.rotulo(QStringLiteral("Criando registros E"));
    x.s.abreBloco(QLatin1Char('E'), true);
    x.s.linha({QStringLiteral("E100"), DataSPED(x.e.inicio), DataSPED(x.e.fim)});
    registroE110(x);
    registrosST(x);
    x.s.fechaBloco(QLatin1Char('E'));
}

void Bloco_H(ExecucaoSPED& x)
{
    x.rotulo(QStringLiteral("Criando registros H"));
    const std::vector<ItemInventario> itens = inventarioPedido(x.e) ? inventarioAnual(x) : std::vector<ItemInventario>();
    x.s.abreBloco(QLatin1Char('H'), !itens.empty());
    if (!itens.empty()) {
        // The rows are passed over twice, because H005 carries the total and precedes the H010
        // lines; `n` runs on through both loops up to this maximum.
        const int maximo = 2 * int(itens.size());
        Currency total;
        int n = 0;
        for (const ItemInventario& i : itens) {
            total += i.vlItem;
            x.avanca(++n, maximo);
        }
        x.s.linha({QStringLiteral("H005"), DataSPED(dataInventarioAnual(x)), valor(total), QStringLiteral("01")});
        // A blank account falls back to "A".
        const QString conta = x.e.TpConta.trimmed().isEmpty() ? QStringLiteral("A") : x.e.TpConta.trimmed();
        for (const ItemInventario& i : itens) {
            x.s.linha({QStringLiteral("H010"), i.nbook, i.un, NumeroSPED(i.qtd, QStringLiteral("#####0.000")),
                       NumeroSPED(i.preco, QStringLiteral("#####0.000000")), valor(i.vlItem), QStringLiteral("0"), QString(),
                       QString(), conta, kZero});
            x.avanca(++n, maximo);
        }
    }
    x.s.fechaBloco(QLatin1Char('H'));
}

} // namespace nvx::fiscal_export::sped
