/*
 * Lays out the audit report directly over the caller's dataset, with no copy of its rows. The
 * constructor creates the elements and gives them functions that read the current record as each
 * event prints. Before each detail band, DetailBand1BeforePrint looks at the event type and
 * decides whether the description block is shown and how tall the band is.
 */
#include "cash/tfrmrauditoria.h"
#include "cash/relatoriolista.h"
#include "cash/listaauditoria.h"
#include "core/bib/bib_formato.h"
#include "platform/db/dataset.h"
#include "platform/report/reportcontext.h"

namespace nvx::cash {

using nvx::report::ReportContext;

// The dataset is held by reference here and by pointer in the column functions, so it must outlive
// the report.
TFrmRAuditoria::TFrmRAuditoria(db::DataSet& lista, QWidget* parent) : TFrmModRel(parent), lista_(lista)
{
    setObjectName(QStringLiteral("FrmRAuditoria"));
    setWindowTitle(QStringLiteral("Ajustes Efetuados"));
    QR.setData(&lista);
    TitulosLista(*this, &tit, &Tit2);

    db::DataSet* ds = &lista;
    // Columns that print a field as it is use this helper; the date and the party have their own
    // functions because they need formatting or two fields.
    const auto campo = [ds](const char* nome) { return TextoDoCampo(ds, nome); };
    struct Coluna {
        const char* titulo;
        qreal x, largura;
        report::ReportElement::ValueFn valor;
    };
    const Coluna colunas[] = {
        {"Data/Hora", 0, 110,
         [ds](const ReportContext&) {
             return QVariant((*ds)[QStringLiteral("DTEV")].asDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")));
         }},
        {"Pedido", 112, 60, campo("NPED")},
        {"N.Fiscal", 174, 60, campo("NF")},
        {"Cliente/Fornecedor", 236, 290,
         [ds](const ReportContext&) {
             const QString codigo = (*ds)[QStringLiteral("CLIFORN")].asString().trimmed();
             const QString nome = (*ds)[QStringLiteral("NOMECF")].asString().trimmed();
             // A party without a name prints its code alone, with no dangling dash: code 123 and
             // name ANA give "123 - ANA", a blank name gives "123".
             return QVariant(nome.isEmpty() ? codigo : codigo + QStringLiteral(" - ") + nome);
         }},
        {"Evento", 528, 100, campo("TPEV")},
        {"Operador", 630, 88, campo("USUARIO")},
    };
    // Numbers the elements from 1, giving TitCol1 and DetCol1 up to TitCol6 and DetCol6.
    int i = 0;
    for (const Coluna& c : colunas) {
        ++i;
        ColumnHeaderBand1->addLabel(QStringLiteral("TitCol%1").arg(i), {c.x, 2, c.largura, 18}, QString::fromUtf8(c.titulo))
            .font.setBold(true);
        DetailBand1->addText(QStringLiteral("DetCol%1").arg(i), {c.x, 2, c.largura, 16}, c.valor).font.setPixelSize(11);
    }
    DetailBand1->addLabel(QStringLiteral("LblMotivo"), {0, 18, 70, 16}, QStringLiteral("Motivo:")).font.setBold(true);
    auto& motivo = DetailBand1->addText(QStringLiteral("MOTIVO"), {72, 18, 646, 16}, campo("MOTIVO"));
    motivo.font.setPixelSize(11);
    auto& rotulo = DetailBand1->addLabel(QStringLiteral("LblDescricao"), {0, 36, 70, 17}, QString::fromUtf8("Descrição:"));
    rotulo.font.setBold(true);
    // The text starts at 36 and is 60 high, so it ends at 96, inside the 98 that the band gets for
    // a cancellation.
    auto& descricao = DetailBand1->addText(QStringLiteral("DESCRICAO"), {72, 36, 646, 60}, campo("DESCRICAO"));
    descricao.font.setPixelSize(11);
    descricao.wordWrap = true;
    DetailBand1->beforePrint = [this](report::ReportBand& b, const ReportContext&) { return DetailBand1BeforePrint(b); };

    QRBand1->addLabel(QStringLiteral("LblTotal"), {0, 3, 150, 18}, QString::fromUtf8("Total de operações:")).font.setBold(true);
    QRBand1->addText(QStringLiteral("Total"), {152, 3, 60, 18}, [ds](const ReportContext&) {
        return QVariant(Bib::FormataNumero("###,##0", ds->recordCount()));
    }).font.setBold(true);
}

// Height and visibility are set for both cases because the same band serves every event; otherwise
// a cancellation's layout would carry over to the next one. The two lines of an ordinary event end
// at 34, hence 35.
bool TFrmRAuditoria::DetailBand1BeforePrint(report::ReportBand& band)
{
    const bool cancelamento = EventoDeCancelamento(lista_[QStringLiteral("TPEV")].asString());
    band.height = cancelamento ? 98 : 35;
    // The result of find is used without a check, so these names must match the ones given to the
    // elements in the constructor.
    for (const char* nome : {"LblDescricao", "DESCRICAO"})
        band.find(QString::fromLatin1(nome))->visible = cancelamento;
    return true;
}

} // namespace nvx::cash
