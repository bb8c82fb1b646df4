/*
 * Prints address labels three across. The constructor first folds the mailing rows into trincas_,
 * where one row holds up to three addresses in fields suffixed _0, _1 and _2. It then places the
 * same five texts three times, each time bound to the fields of one suffix, so suffix and
 * horizontal position must stay in step.
 */
#include "shipping/tfrmrexped3.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "shipping/relatorioetiqueta.h"

namespace nvx::shipping {

namespace {

// Names read from the mailing set and also the stems of the trincas_ fields.
const char* const kCamposTrinca[] = {"NOME", "ENDERECO", "BAIRRO", "CEP", "CIDADE", "ESTADO"};
// 252 pixels at 96 per inch: the label's width; the stock's 1/8 inch between labels.
constexpr qreal kLarguraTrinca = 252;
constexpr qreal kPassoTrinca = 264;

QString sufixoTrinca(int k)
{
    return QStringLiteral("_") + QString::number(k);
}

} // namespace

TFrmRExped3::TFrmRExped3(db::DataSet& malaDir, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRExped3"));
    setWindowTitle(QStringLiteral("Mala Direta"));
    for (int k = 0; k < 3; ++k)
        for (const char* c : kCamposTrinca)
            trincas_.addField(QString::fromLatin1(c) + sufixoTrinca(k), db::FieldType::String, 100);
    trincas_.createDataSet();
    int k = 0;
    for (malaDir.first(); !malaDir.eof(); malaDir.next(), k = (k + 1) % 3) {
        // The first address of a trio opens a row and the next two edit it. Seven addresses give
        // three rows, the last with only its _0 fields filled.
        if (k == 0)
            trincas_.append();
        else
            trincas_.edit();
        for (const char* c : kCamposTrinca)
            trincas_[QString::fromLatin1(c) + sufixoTrinca(k)].setValue(malaDir[QString::fromLatin1(c)].asString());
        // Posting on each pass also stores a last trio that stays incomplete.
        trincas_.post();
    }
    trincas_.first();
    malaDir.first();
    QR.setData(&trincas_);
    auto& b = PaginaEtiqueta(*this, 215.9, 279.4, QMarginsF(4.76, 12.7, 4.76, 12.7), 25.4);
    for (int j = 0; j < 3; ++j) {
        const QString s = sufixoTrinca(j);
        // Label j starts at j x 264 plus an 8 pixel inset, so the third one's text begins at 536.
        const qreal x = j * kPassoTrinca + 8;
        const auto linha = [&](const char* nome, qreal topo, qreal esquerda, qreal largura,
                               report::ReportElement::ValueFn valor) {
            auto& e = TextoEtiqueta(b, QString::fromLatin1(nome) + s, QRectF(x + esquerda, topo, largura, 14), 7,
                                    false, std::move(valor));
            e.alignment = Qt::AlignLeft | Qt::AlignTop;
        };
        const qreal w = kLarguraTrinca - 12;
        linha("QRDBNome", 17, 0, w, CampoDaLinha("NOME", s));
        linha("QRDBEndereco", 34, 0, w, CampoDaLinha("ENDERECO", s));
        linha("QRDBBairro", 50, 0, w, CampoDaLinha("BAIRRO", s));
        linha("QRDBCep", 67, 0, 67, CampoDaLinha("CEP", s));
        linha("QRDBCidade", 67, 75, w - 75, TextoDaLinha(
                                               [](const LeCampo& c) {
                                                   // With both parts empty nothing prints, instead of a
                                                   // lone dash.
                                                   return c("CIDADE").isEmpty() && c("ESTADO").isEmpty()
                                                              ? QString()
                                                              : c("CIDADE") + QStringLiteral(" - ") + c("ESTADO");
                                               },
                                               s));
    }
}

} // namespace nvx::shipping
