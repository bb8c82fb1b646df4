/*
 * Lays out labels for the report engine, from millimetres and points to elements whose texts are
 * read row by row at print time. PaginaEtiqueta prepares the form and returns its detail band, on
 * which PoeItem or DuasColunas places the items. For two columns, ParesEtiquetas first joins each
 * two buffer rows into one record, the second under names ending in "_D". That suffix and the
 * ETIQUETA_D mark are what tie it to DuasColunas, so they must change together.
 */
#include "shipping/relatorioetiqueta.h"
#include "core/sistema/principal.h"
#include "platform/db/field.h"
#include "platform/db/memdataset.h"
#include "platform/report/printers.h"
#include "platform/report/reportcontext.h"

namespace nvx::shipping {

// The page is measured at 96 units to the inch: 25.4 mm gives 96, and 100 mm about 378.
qreal mm(qreal milimetros)
{
    return milimetros * 96.0 / 25.4;
}

// Takes the top before the left, while QRectF wants x first; hence the swap.
QRectF mm(qreal topo, qreal esquerda, qreal largura, qreal altura)
{
    return {mm(esquerda), mm(topo), mm(largura), mm(altura)};
}

nvx::report::ReportBand& PaginaEtiqueta(nvx::core::TFrmModRel& form, qreal largura, qreal comprimento,
                                        const QMarginsF& margens, qreal altura)
{
    form.QR.pageSize = QSizeF(mm(largura), mm(comprimento));
    form.QR.margins = QMarginsF(mm(margens.left()), mm(margens.top()), mm(margens.right()), mm(margens.bottom()));
    // Only the detail band prints, so its height alone sets the step from one label to the next.
    for (nvx::report::ReportBand* b : {form.TitleBand1, form.ColumnHeaderBand1, form.QRBand1})
        b->visible = false;
    form.DetailBand1->height = mm(altura);
    form.printerIndex =
        nvx::core::TFrmModRel::SelImp(nvx::report::installedPrinters(), nvx::core::principal().vImpEtiq.trimmed());
    // Holds the form by reference, so the form must outlive the report's run.
    form.QR.onStartPage = [&form](const nvx::report::ReportContext&) { form.unsetCursor(); };
    return *form.DetailBand1;
}

nvx::report::ReportElement& TextoEtiqueta(nvx::report::ReportBand& band, const QString& nome, const QRectF& r,
                                          qreal pontos, bool negrito, nvx::report::ReportElement::ValueFn valor)
{
    auto& e = band.addText(nome, r, std::move(valor));
    e.font = QFont(QStringLiteral("Arial"));
    // Points to the same 96-per-inch scale as mm(): 9 points become 12 pixels.
    e.font.setPixelSize(qRound(pontos * 96.0 / 72.0));
    e.font.setBold(negrito);
    return e;
}

nvx::report::ReportElement::ValueFn TextoDaLinha(std::function<QString(const LeCampo&)> texto, const QString& sufixo)
{
    // Runs long after this call has returned, so it owns the text function and the suffix; `le`
    // refers to the context and lives only for one evaluation.
    return [texto = std::move(texto), sufixo](const nvx::report::ReportContext& ctx) -> QVariant {
        const LeCampo le = [&](const char* campo) -> QString {
            // With no data set, or no such field, the reader gives empty text and the label still
            // prints.
            if (!ctx.data)
                return {};
            const nvx::db::Field* f = ctx.data->findField(QString::fromLatin1(campo) + sufixo);
            return f ? f->asString().trimmed() : QString();
        };
        return texto(le);
    };
}

nvx::report::ReportElement::ValueFn CampoDaLinha(const char* campo, const QString& sufixo)
{
    // Keeps the pointer, not the characters: `campo` must be a literal or otherwise outlive the
    // report. The same holds for `depois` in LinhaNF.
    return TextoDaLinha([campo](const LeCampo& le) { return le(campo); }, sufixo);
}

nvx::report::ReportElement::ValueFn CidadeUF(const QString& sufixo)
{
    return TextoDaLinha([](const LeCampo& c) -> QString { return c("CIDADE") + QStringLiteral(" - ") + c("ESTADO"); }, sufixo);
}

nvx::report::ReportElement::ValueFn CepCidadeUF()
{
    return TextoDaLinha([](const LeCampo& c) -> QString {
        return c("CEP") + QStringLiteral("  ") + c("CIDADE") + QStringLiteral(" - ") + c("ESTADO");
    });
}

nvx::report::ReportElement::ValueFn LinhaNF(const char* depois)
{
    return TextoDaLinha([depois](const LeCampo& c) -> QString {
        // Without an NF the line is a single blank, and the `depois` field is left out as well.
        if (c("NF").isEmpty())
            return QStringLiteral(" ");
        QString t = QStringLiteral("NF: ") + c("NF");
        if (depois)
            t += QStringLiteral("  ") + c(depois);
        return t;
    });
}

nvx::report::ReportElement::ValueFn TextoFixo(const QString& texto)
{
    return [texto](const nvx::report::ReportContext&) -> QVariant { return texto; };
}

nvx::report::ReportElement& PoeItem(nvx::report::ReportBand& band, const ItemEtiqueta& item, qreal deslocamento,
                                    const QString& sufixo)
{
    // The box height follows the font, with 30% to spare: 10 points are 3.53 mm, which gives 4.59
    // mm.
    const qreal altura = item.pontos * 25.4 / 72.0 * 1.3;
    auto& e = TextoEtiqueta(band, QString::fromLatin1(item.nome) + sufixo,
                            mm(item.topo, item.esquerda + deslocamento, item.largura, altura), item.pontos,
                            item.negrito, item.valor);
    e.alignment = Qt::AlignLeft | Qt::AlignTop;
    return e;
}

void DuasColunas(nvx::report::ReportBand& band, qreal passo,
                 const std::function<std::vector<ItemEtiqueta>(const QString& sufixo)>& itens)
{
    // `itens` is called once per side, so that the value functions it builds can read that side's
    // fields through the suffix.
    for (const ItemEtiqueta& i : itens(QString()))
        PoeItem(band, i);
    const QString direita = QStringLiteral("_D");
    // The right-hand label of an odd last pair prints nothing, its fixed texts neither.
    const auto haDireita = [](const nvx::report::ReportContext& ctx) {
        const nvx::db::Field* f = ctx.data ? ctx.data->findField(QStringLiteral("ETIQUETA_D")) : nullptr;
        return f && f->asString() == QLatin1String("S");
    };
    // Right-hand items are the left ones moved by `passo` millimetres, with the suffix in their
    // names to tell the two sides apart.
    for (const ItemEtiqueta& i : itens(direita))
        PoeItem(band, i, passo, direita).visibleWhen = haDireita;
}

void ParesEtiquetas(nvx::db::DataSet& malaDir, nvx::db::MemDataSet& pares)
{
    // The fields are rebuilt from the buffer on each call: all left names first, then the same
    // list again with the suffix.
    pares.close();
    pares.clearFields();
    QStringList nomes;
    for (int i = 0; i < malaDir.fieldCount(); ++i) {
        const nvx::db::Field& f = malaDir.field(i);
        nomes << f.name();
        pares.addField(f.name(), f.type(), f.size());
    }
    for (int i = 0; i < malaDir.fieldCount(); ++i) {
        const nvx::db::Field& f = malaDir.field(i);
        pares.addField(f.name() + QStringLiteral("_D"), f.type(), f.size());
    }
    // A mark of its own, because a right-hand label that exists may still have empty fields.
    pares.addField(QStringLiteral("ETIQUETA_D"), nvx::db::FieldType::String, 1);
    pares.createDataSet();
    bool esquerda = true;
    // Odd rows append a record and even rows edit that same record, which is still current after
    // its post. Five rows give three records, the last with ETIQUETA_D unset.
    for (malaDir.first(); !malaDir.eof(); malaDir.next()) {
        if (esquerda)
            pares.append();
        else
            pares.edit();
        for (const QString& n : nomes)
            pares[esquerda ? n : n + QStringLiteral("_D")].setValue(malaDir[n].value());
        if (!esquerda)
            pares[QStringLiteral("ETIQUETA_D")].setValue(QStringLiteral("S"));
        pares.post();
        esquerda = !esquerda;
    }
    // Both sets go back to their first row, ready to be read from the start.
    pares.first();
    malaDir.first();
}

} // namespace nvx::shipping
