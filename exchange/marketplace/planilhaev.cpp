/*
 * Checks a marketplace workbook against a fixed column layout before its rows are used, and
 * converts single cells to numbers and dates. The area is read first, then the first column and
 * the required names are matched, then each row's numeric and date cells are tried; the first
 * mismatch ends the check. Callers convert cells with the same functions as the check, so a cell
 * that passed it converts alike afterwards.
 */
#include "exchange/marketplace/planilhaev.h"
#include "platform/base/installsettings.h"

#include <QDateTime>

namespace nvx::exchange::marketplace {

namespace {

// Decodes the names as UTF-8 because several carry accents and are later compared exactly with the
// sheet's headings.
QStringList nomes(std::initializer_list<const char*> l)
{
    QStringList r;
    for (const char* s : l)
        r << QString::fromUtf8(s);
    return r;
}

// The sheet's own row of a data row: the names are in row 1.
QString linhaDaPlanilha(int i)
{
    return QString::number(i + 2);
}

} // namespace

const LayoutPlanilhaEV& LayoutVendasEV()
{
    // Each name listed as numeric or date must also be the first column or a required one: the row
    // check takes its index without testing for -1.
    static const LayoutPlanilhaEV l{
        QStringLiteral("Data de pagamento"),
        nomes({"Status", "Pedido", "CPF/CNPJ", "Comprador", "Destinatário", "Logradouro", "Número", "Complemento",
               "Bairro", "Cidade", "CEP", "UF", "Valor do frete (R$)", "Valor Total (R$)", "Juros (R$)", "Descrição",
               "ISBN", "Título", "Autor", "Preço do Livro (R$)"}),
        nomes({"Pedido", "Valor do frete (R$)", "Valor Total (R$)", "Juros (R$)", "Preço do Livro (R$)"}),
        nomes({"Data de pagamento"})};
    return l;
}

const LayoutPlanilhaEV& LayoutAcervoEV()
{
    // The asterisks belong to the headings and are compared as they stand. With no date columns
    // listed, the date check does nothing for this sheet.
    static const LayoutPlanilhaEV l{
        QStringLiteral("ID Estante"),
        nomes({"ID", "ISBN/ISSN", "Autor*", "Título*", "Editora*", "Ano*", "Estante*", "Preço*",
               "Conservação: Descrição*", "Peso (g)", "Tipo: Novo/Usado", "Edição Número", "Volume", "Acabamento",
               "Localização", "Idioma"}),
        nomes({"Preço*", "Peso (g)"}),
        {}};
    return l;
}

double NumeroCelula(const QVariant& v, bool* ok)
{
    if (ok)
        *ok = true;
    if (v.isNull())
        return 0;
    const int tipo = v.typeId();
    if (tipo == QMetaType::Double || tipo == QMetaType::Int || tipo == QMetaType::LongLong)
        return v.toDouble();
    QString t = v.toString().trimmed();
    if (t.isEmpty())
        return 0;
    // A comma makes every dot a thousands mark: "1.234,56" becomes "1234.56". Without a comma the
    // dot is the decimal mark, so "12.50" is 12.5.
    if (t.contains(QLatin1Char(',')))
        t = t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    bool bom = false;
    const double d = t.toDouble(&bom);
    if (ok)
        *ok = bom;
    return bom ? d : 0;
}

QDate DataCelula(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    // Drops a time written after the date: "05/03/2024 14:10" is read as "05/03/2024".
    const QString t = v.toString().trimmed().section(QLatin1Char(' '), 0, 0);
    QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
    if (!d.isValid()) {
        // Qt puts two-digit years in the 1900s, so those below 50 move up a century: "05/03/24"
        // gives 1924, then 2024, while "05/03/75" stays 1975.
        d = QDate::fromString(t, QStringLiteral("dd/MM/yy"));
        if (d.isValid() && d.year() < 1950)
            d = d.addYears(100);
    }
    return d;
}

bool LePlanilhaEV(const QString& arquivo, const LayoutPlanilhaEV& layout, PlanilhaEV& p, QString* erro)
{
    // Empties `p` as well as setting the reason, so a sheet rejected by these checks leaves no
    // rows with the caller.
    const auto falha = [&p, erro](const QString& m) {
        p = {};
        if (erro)
            *erro = m;
        return false;
    };
    if (!catalog::LeAreaDados(arquivo, {}, QString(), false, p, erro))
        return false;
    if (p.colunas.isEmpty() || p.colunas.first() != layout.primeira)
        return falha(QStringLiteral("Planilha com layout diferente da Estante Virtual."));
    for (const QString& c : layout.colunas) {
        if (!p.colunas.contains(c))
            return falha(QStringLiteral("Planilha com layout diferente da Estante Virtual.\rFalta a coluna \"%1\".").arg(c));
    }
    for (int i = 0; i < p.linhas.size(); ++i) {
        for (const QString& c : layout.numericas) {
            bool ok = true;
            // Only `ok` matters here; an empty cell passes as 0.
            NumeroCelula(p.linhas.at(i).value(p.colunas.indexOf(c)), &ok);
            if (!ok)
                return falha(QStringLiteral("Valor inválido na coluna \"%1\", linha %2 da planilha.")
                                 .arg(c, linhaDaPlanilha(i)));
        }
        for (const QString& c : layout.datas) {
            const QVariant v = p.linhas.at(i).value(p.colunas.indexOf(c));
            if (!v.isNull() && !v.toString().trimmed().isEmpty() && !DataCelula(v).isValid())
                return falha(QStringLiteral("Data inválida na coluna \"%1\", linha %2 da planilha.")
                                 .arg(c, linhaDaPlanilha(i)));
        }
    }
    return true;
}

QString TextoLayoutEV()
{
    return QStringLiteral("Para importar uma planilha, efetuar os seguintes passos:\r\r1. Abrir planilha\r"
                          "2. Teclar Ctrl + T (seleciona tudo)\r3. Digitar \"DADOS\" na Caixa de Nome (Canto "
                          "superior esquerdo)\r4. Salvar planilha.\r\rEm caso de dúvida, ligar para nosso suporte ")
        + installSettings().value(QStringLiteral("Suporte/Telefone"));
}

} // namespace nvx::exchange::marketplace
