/*
 * Prints two-column shipping labels that mix fixed captions with row data. The constructor
 * regroups the mailing rows into pares_, binds them to QR, lets DuasColunas create the elements
 * from one item list, and then adjusts font, alignment and wrapping on the finished elements. That
 * last pass finds elements by name, so renaming an item also means changing the pass.
 */
#include "shipping/tfrmrpimaco6183.h"
#include "core/bib/bib_formato.h"
#include "platform/base/utf8.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/report/reportcontext.h"
#include "shipping/relatorioetiqueta.h"

namespace nvx::shipping {

TFrmRPimaco6183::TFrmRPimaco6183(nvx::db::DataSet& malaDir, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRPimaco6183"));
    setWindowTitle(QStringLiteral("Etiquetas Pimaco 6183/6283"));
    ParesEtiquetas(malaDir, pares_);
    QR.setData(&pares_);
    // 279.4 less both 12.7 margins is 254, room for five labels of 50.8.
    auto& b = PaginaEtiqueta(*this, 215.9, 279.4, QMarginsF(4.0, 12.7, 4.0, 12.7), 50.8);
    // Builds the value function for one column's amount. The field name is captured by value
    // because the function runs at print time, after the constructor's locals are gone.
    const auto valor = [](const QString& s) -> nvx::report::ReportElement::ValueFn {
        return [campo = QString(QStringLiteral("VALOR") + s)](const nvx::report::ReportContext& ctx) -> QVariant {
            const nvx::db::Field* f = ctx.data ? ctx.data->findField(campo) : nullptr;
            // A missing data set, a missing field or a null amount prints blank rather than 0,00.
            return f && !f->isNull() ? Bib::FormataNumero("###,##0.00", f->asFloat()) : QString();
        };
    };
    DuasColunas(b, 101.3 + 5.08, [&](const QString& s) {
        return std::vector<ItemEtiqueta>{
            {"QRLabel1", 4.0, 2.0, 60, 9, false, TextoFixo(u8("DESTINATÁRIO:"))},
            {"QRDBText1", 10.3, 2.0, 96, 9, false, CampoDaLinha("NOME", s)},
            {"QRDBText2", 15.9, 2.0, 96, 9, false, CampoDaLinha("ENDERECO", s)},
            {"QRDBText3", 25.1, 2.0, 96, 9, false, CampoDaLinha("BAIRRO", s)},
            {"QRDBText4", 31.2, 2.0, 24, 9, false, CampoDaLinha("CEP", s)},
            {"QRDBText5", 31.2, 26.5, 71.5, 9, false, CidadeUF(s)},
            {"QRLabel2", 38.6, 2.0, 12, 9, false, TextoFixo(QStringLiteral("Transp:"))},
            {"QRDBText6", 38.6, 14.0, 42.9, 9, false, CampoDaLinha("ASSIN", s)},
            {"QRLabel3", 38.6, 58.5, 13.5, 9, false, TextoFixo(QStringLiteral("Rastreio:"))},
            {"QRDBText7", 38.6, 72.0, 27, 9, false, CampoDaLinha("RASTREAMENTO", s)},
            {"QRLabel4", 43.9, 2.0, 12.6, 9, false, TextoFixo(QStringLiteral("Pedido:"))},
            {"QRDBText8", 43.9, 14.6, 18, 9, false, CampoDaLinha("NPED", s)},
            {"QRLabel5", 43.9, 32.8, 13.2, 9, false, TextoFixo(QStringLiteral("NFiscal:"))},
            {"QRDBText9", 43.9, 46.0, 22, 9, false, CampoDaLinha("NF", s)},
            {"QRLabel6", 43.9, 68.8, 11.6, 9, false, TextoFixo(QStringLiteral("Valor:"))},
            {"QRDBText10", 43.9, 80.4, 17.2, 9, false, valor(s)},
        };
    });
    // Has to follow DuasColunas, which fills the band. Names are matched by their beginning, so a
    // suffix after the base name does not matter.
    for (auto& e : b.elements()) {
        e->font.setFamily(QStringLiteral("Times New Roman"));
        if (e->name().startsWith(QLatin1String("QRDBText10")))
            e->alignment = Qt::AlignRight | Qt::AlignTop;
        if (e->name().startsWith(QLatin1String("QRDBText2"))) {
            // The street line takes two lines when it needs them.
            e->wordWrap = true;
            // The street starts at 15.9, so a height of 9.0 ends at 24.9, just above the district
            // at 25.1.
            e->rect.setHeight(mm(9.0));
        }
    }
}

} // namespace nvx::shipping
