/*
 * Lays out the delivery waybill once, in the constructor, as one band that the report repeats for
 * each row of the caller's buffer. Items made with CampoDaLinha take their text from the row being
 * printed, while the letterhead lines and captions are fixed when the form is built. The buffer is
 * handed over by address, so it has to stay alive until printing ends.
 */
#include "shipping/tfrmminuta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/table.h"
#include "shipping/relatorioetiqueta.h"

#include <QImageReader>

namespace nvx::shipping {

using nvx::report::ReportElement;

namespace {

// A letterhead line of the working branch's company row.
QString timbre(const char* coluna)
{
    // A closed or empty company table, or a column it lacks, gives an empty string, so the waybill
    // still prints, with that line blank.
    nvx::db::Table& e = nvx::core::DM->Empr;
    if (!e.active() || e.isEmpty())
        return {};
    const nvx::db::Field* f = e.findField(QString::fromLatin1(coluna));
    return f ? f->asString().trimmed() : QString();
}

} // namespace

TFrmMinuta::TFrmMinuta(nvx::db::DataSet& malaDir, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmMinuta"));
    malaDir.first();
    QR.setData(&malaDir);
    // Two waybills fit a sheet: 297 less the two 9.906 margins leaves 277.188 mm, and 2 x 129.1 is
    // 258.2.
    auto& b = PaginaEtiqueta(*this, 210, 297, QMarginsF(9.906, 9.906, 9.906, 9.906), 129.1);
    auto& moldura = b.add(ReportElement::Kind::Rectangle, QStringLiteral("QRShape1"), mm(1.6, 1.6, 188.4 - 1.6, 124.9));
    moldura.penWidth = 1;

    // Starts with no size, and its width later decides where the letterhead begins. A right edge
    // at 123 px plus the 15 px gap is 138 px, or about 36.5 mm at 96 px per inch; with width 0 the
    // lines start at 6.1 mm.
    auto& logo = b.add(ReportElement::Kind::Image, QStringLiteral("QRImage1"), mm(5.3, 6.1, 0, 0));
    logo.autoSize = true;
    const QString arquivo = nvx::core::principal().vTimbre;
    if (!arquivo.isEmpty()) {
        // A file that can't be read yields a null image, which is skipped.
        QImageReader leitor(arquivo);
        const QImage figura = leitor.read();
        if (!figura.isNull())
            logo.setImage(figura);
    }
    // The letterhead lines start past the picture.
    const qreal esquerda = logo.rect.width() > 0 ? (logo.rect.right() + 15) * 25.4 / 96.0 : 6.1;
    const char* linhas[] = {"LTIMBRE1", "LTIMBRE2", "LTIMBRE3"};
    const qreal topos[] = {5.3, 11.4, 17.2};
    for (int i = 0; i < 3; ++i)
        PoeItem(b, {linhas[i], topos[i], esquerda, 185 - esquerda, 11, true, TextoFixo(timbre(linhas[i]))});

    const ItemEtiqueta itens[] = {
        {"QRLabel1", 32.3, 5.6, 150, 14, true, TextoFixo(u8("DESTINATÁRIO:"))},
        {"QRDBText1", 41.0, 5.6, 180, 14, false, CampoDaLinha("NOME")},
        {"QRDBText2", 48.9, 5.6, 180, 14, false, CampoDaLinha("ENDERECO")},
        {"QRDBText3", 56.6, 5.6, 180, 14, false, CampoDaLinha("BAIRRO")},
        {"QRDBText4", 64.6, 5.6, 180, 14, false, CepCidadeUF()},
        {"QRDBText5", 72.5, 5.6, 180, 14, false, CampoDaLinha("PAIS")},
        {"QRLabel2", 87.0, 5.6, 39, 14, false, TextoFixo(QStringLiteral("Transportadora:"))},
        {"QRDBText6", 87.0, 45.2, 140, 14, true, CampoDaLinha("ASSIN")},
        {"QRLabel3", 101.3, 5.6, 33, 14, false, TextoFixo(QStringLiteral("Volume(s):"))},
        {"QRDBText7", 101.3, 38.9, 45, 14, true, CampoDaLinha("CAIXA")},
        {"QRNF", 109.5, 5.8, 79, 14, false, LinhaNF("PAIS")},
        {"QRLabel4", 100.8, 85.7, 102, 14, false, TextoFixo(QStringLiteral("Local/Data: ________________________"))},
        {"QRLabel5", 109.5, 85.7, 102, 14, false, TextoFixo(QStringLiteral("Recebido por: ______________________"))},
    };
    for (const ItemEtiqueta& i : itens)
        PoeItem(b, i);
}

} // namespace nvx::shipping
