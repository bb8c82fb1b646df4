/*
 * Builds the parts that order reports share on a TFrmModRel: heading bands, item columns and the
 * functions that yield a field's text. Those functions run when the report prints, so they read
 * the party in DM->CF, the data set's current row and the caller's strings as they are at that
 * moment. Whatever they point to must still exist then. MostraRelatorio comes last, once the bands
 * are filled.
 */
#include "orders/camposrelatorio.h"
#include "core/bib/bib_cadastro_checks.h"
#include "core/bib/bib_formato.h"
#include "core/bib/bib_produtos.h"
#include "core/forms/tfrmmodrel.h"
#include "core/sistema/tdm.h"
#include "platform/db/dataset.h"
#include "platform/report/reportcontext.h"

#include <QStringList>

namespace nvx::orders {

using nvx::core::DM;

report::ReportElement::ValueFn TextoDoRelatorio(const QString* s)
{
    return [s](const report::ReportContext&) { return QVariant(*s); };
}

report::ReportElement::ValueFn DaParte(const char* rotulo, std::initializer_list<const char*> colunas)
{
    QStringList nomes;
    // The names are copied into a list that the returned function owns, because the array behind
    // an initializer_list does not outlive the call that passed it.
    for (const char* c : colunas)
        nomes << QString::fromLatin1(c);
    const QString r = QString::fromUtf8(rotulo);
    return [r, nomes](const report::ReportContext&) {
        QStringList partes;
        if (DM->CF.active() && !DM->CF.eof())
            for (const QString& n : nomes)
                partes << DM->CF[n].asString().trimmed();
        // A blank column still takes its place in the join, so "1", "" and "2" come out with two
        // blanks between the digits. With no party open the label stands alone.
        return QVariant(r + partes.join(QLatin1Char(' ')));
    };
}

report::ReportBand& CabecalhoDaParte(core::TFrmModRel& r, qreal altura, const QString* tit, const QString* titulo,
                                     const QString* data, const QString* endereco)
{
    // The last row placed here starts at 78 and is 18 high, so it ends at 96; a smaller `altura`
    // would not hold it.
    auto& cab = r.QR.addChild(*r.TitleBand1, QStringLiteral("TitleBand2"), altura);
    cab.addText(QStringLiteral("Tit"), {0, 2, 460, 20}, TextoDoRelatorio(tit)).font.setBold(true);
    cab.addText(QStringLiteral("titulo"), {470, 2, 120, 20}, TextoDoRelatorio(titulo)).font.setBold(true);
    cab.addText(QStringLiteral("DtEmissao"), {600, 2, 120, 20}, TextoDoRelatorio(data));
    cab.addText(QStringLiteral("Nome"), {0, 24, 720, 18}, DaParte("Nome: ", {"CODIGO", "NOME"}));
    cab.addText(QStringLiteral("ENDERECO"), {0, 42, 720, 18},
                [endereco](const report::ReportContext&) { return QVariant(QStringLiteral("Endereço: ") + *endereco); });
    cab.addText(QStringLiteral("Contato"), {0, 60, 300, 18}, DaParte("Contato: ", {"CONTATO"}));
    cab.addText(QStringLiteral("Tel"), {300, 60, 200, 18}, DaParte("Tel: ", {"TELRES", "TELCOM"}));
    cab.addText(QStringLiteral("Fax"), {500, 60, 220, 18}, DaParte("Fax: ", {"TEL2"}));
    cab.addText(QStringLiteral("CGC"), {0, 78, 300, 18}, [](const report::ReportContext&) {
        const QString cgc = DM->CF.active() && !DM->CF.eof() ? DM->CF[QStringLiteral("CGC")].asString().trimmed() : QString();
        return QVariant(QStringLiteral("CNPJ/CPF: ") + Bib::FormataCNPJCPF(cgc));
    });
    return cab;
}

void ColunasDoRelatorio(core::TFrmModRel& r, std::initializer_list<ColunaRelatorio> colunas)
{
    // Heading and field of a column share their number and x position: the second column gives
    // TitCol2 and DetCol2.
    int i = 0;
    for (const ColunaRelatorio& c : colunas) {
        ++i;
        r.ColumnHeaderBand1->addLabel(QStringLiteral("TitCol%1").arg(i), {c.x, 2, c.largura, 18}, QString::fromUtf8(c.titulo))
            .font.setBold(true);
        auto& e = r.DetailBand1->addText(QStringLiteral("DetCol%1").arg(i), {c.x, 2, c.largura, 16}, c.valor);
        if (c.numero)
            e.alignment = Qt::AlignRight | Qt::AlignVCenter;
    }
}

report::ReportElement::ValueFn NumeroDoCampo(db::DataSet* ds, const char* nome, const char* padrao)
{
    // Just the pointers are captured, so `nome` and `padrao` must be string literals or live as
    // long as the report, and so must `ds`.
    return [ds, nome, padrao](const report::ReportContext&) {
        return QVariant(Bib::FormataNumero(padrao, (*ds)[QString::fromLatin1(nome)].asFloat()));
    };
}

void IniciaRelatorioItens(core::TFrmModRel& r, const QString& titulo, db::DataSet& dados, const QString& tit)
{
    r.QR.title = titulo;
    r.QR.setData(&dados);
    auto& t = r.QR.band(report::BandKind::Title, QStringLiteral("TitleBand2"), 24);
    auto& cab = t.addLabel(QStringLiteral("Tit"), {0, 2, 718, 20}, tit);
    cab.font.setBold(true);
    cab.alignment = Qt::AlignCenter;
}

void ColunaDescricao(core::TFrmModRel& r, const char* autor, const char* titulo, const char* edicao, qreal x,
                     qreal largura)
{
    r.ColumnHeaderBand1->addLabel(QStringLiteral("TitDescricao"), {x, 2, largura, 18}, QStringLiteral("Descrição"))
        .font.setBold(true);
    // The column names are captured as pointers here too. The row comes from the context's data,
    // not from a data set passed in.
    r.DetailBand1->addText(QStringLiteral("Descricao"), {x, 2, largura, 18}, [=](const report::ReportContext& c) {
        const auto campo = [&c](const char* nome) { return c.data->fieldByName(QLatin1String(nome)).asString().trimmed(); };
        return QVariant(Bib::MontaDescricao(campo(autor), campo(titulo), campo(edicao), QString()));
    });
}

std::function<void(core::TFrmModRel&)> ApresentaRelatorio;

void MostraRelatorio(core::TFrmModRel& r)
{
    // An empty function object tests false, so the preview opens unless a handler was assigned.
    if (ApresentaRelatorio)
        ApresentaRelatorio(r);
    else
        r.QRPreview();
}

} // namespace nvx::orders
