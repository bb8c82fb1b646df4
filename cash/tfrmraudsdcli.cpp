#include "cash/tfrmraudsdcli.h"
#include "cash/relatoriolista.h"
#include "core/bib/bib_formato.h"
#include "platform/db/dataset.h"
#include "platform/report/reportcontext.h"

namespace nvx::cash {

using nvx::report::ReportContext;

TFrmRAudSdCli::TFrmRAudSdCli(db::DataSet& lista, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRAudSdCli"));
    setWindowTitle(QStringLiteral("Auditora de Saldo por Cliente"));
    QR.setData(&lista);
    static const QString semSubtitulo;
    TitulosLista(*this, &Tit, &semSubtitulo);
    db::DataSet* ds = &lista;
    const auto valor = [ds](std::function<double(db::DataSet&)> f) -> report::ReportElement::ValueFn {
        return [ds, f](const ReportContext&) { return QVariant(Bib::FormataNumero("###,##0.00", f(*ds))); };
    };
    const auto n = [](db::DataSet& d, const char* c) { return d[QString::fromLatin1(c)].asFloat(); };
    struct Coluna {
        const char* titulo;
        qreal x, largura;
        report::ReportElement::ValueFn texto;
        bool direita;
    };
    const Coluna colunas[] = {
        {"Código", 0, 70, TextoDoCampo(ds, "CLIFORN"), false},
        {"Nome", 72, 300, TextoDoCampo(ds, "NOME"), false},
        {"Saldo Fin", 374, 100, valor([n](db::DataSet& d) { return n(d, "SDFIN"); }), true},
        {"Saldo Cx", 476, 100, valor([n](db::DataSet& d) { return n(d, "DEB") - n(d, "CRED"); }), true},
        {"Diferença", 578, 100,
         valor([n](db::DataSet& d) { return n(d, "SDFIN") - (n(d, "DEB") - n(d, "CRED")); }), true},
    };
    int i = 0;
    for (const Coluna& c : colunas) {
        ++i;
        auto& t = ColumnHeaderBand1->addLabel(QStringLiteral("TitCol%1").arg(i), {c.x, 2, c.largura, 18},
                                              QString::fromUtf8(c.titulo));
        t.font.setBold(true);
        auto& d = DetailBand1->addText(QStringLiteral("DetCol%1").arg(i), {c.x, 2, c.largura, 16}, c.texto);
        d.font.setPixelSize(11);
        if (c.direita) {
            t.alignment = Qt::AlignRight | Qt::AlignVCenter;
            d.alignment = Qt::AlignRight | Qt::AlignVCenter;
        }
    }
    QRBand1->addLabel(QStringLiteral("LblQtde"), {0, 3, 170, 18}, QStringLiteral("Quantidade de clientes:")).font.setBold(true);
    QRBand1->addText(QStringLiteral("Qtde"), {172, 3, 60, 18}, [ds](const ReportContext&) {
        return QVariant(Bib::FormataNumero("###,##0", ds->recordCount()));
    }).font.setBold(true);
}

} // namespace nvx::cash
