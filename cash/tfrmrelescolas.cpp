/*
 * Builds a form to be filled in by hand: schools grouped by city, each in a frame with its data on
 * the left and a grid of six months on the right. The constructor first rearranges the inherited
 * heading, then copies the schools into `linhas_`, and finally places the bands over that dataset.
 * The month titles, the frame and the dividing lines are all computed from the same `xMes` and
 * `wMes`, which keeps titles and cells aligned. Texts are functions called at print time, even the
 * fixed ones.
 */
#include "cash/tfrmrelescolas.h"
#include "cash/camposvendas.h"
#include "cash/relatoriolista.h"
#include "platform/report/reportcontext.h"

namespace nvx::cash {

using report::ReportContext;
using report::ReportElement;

namespace {

// Wraps a fixed text as a value function; the text is copied, so the argument may be a temporary.
ReportElement::ValueFn fixoEscolas(const QString& t)
{
    return [t](const ReportContext&) { return QVariant(t); };
}

} // namespace

TFrmRelEscolas::TFrmRelEscolas(const std::vector<Escola>& escolas, bool segundoSemestre, QWidget* parent)
    : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRelEscolas"));
    setWindowTitle(QStringLiteral("Relatório das escolas"));
    QR.pageSize = QSizeF(1123, 794);
    // The printable width, used to place what must end at the right margin and to size the footer.
    const qreal largura = QR.pageSize.width() - QR.margins.left() - QR.margins.right();
    // The heading: the logo, the report's name, the salesperson, the date and the page.
    QRDBText1->value = fixoEscolas(QStringLiteral("Relatório das Escolas"));
    // Read through `this` at print time, so the caller can set `QRVendedor` after construction.
    QRDBText2->value = [this](const ReportContext&) { return QVariant(QRVendedor); };
    QRDBText3->visible = false;
    Data->value = report::Report::dateTime(QStringLiteral("dd/MM/yyyy"));
    // Moves the element without resizing it, so that its right edge falls on the printable width.
    Data->rect.moveLeft(largura - Data->rect.width());
    Pagina->rect.moveLeft(largura - Pagina->rect.width());

    for (const char* c : {"CIDADE", "ESTADO", "NOME", "VENDEDOR", "ESP1", "ESP2", "ENDERECO", "BAIRRO", "CODIGO",
                          "TELRES", "CONTATO"})
        linhas_.addField(QString::fromLatin1(c), db::FieldType::String, 200);
    linhas_.createDataSet();
    for (const Escola& e : escolas)
        linhas_.appendRecord({e.cidade, e.estado, e.nome, e.vendedor, e.especialidade1, e.especialidade2,
                              QString(e.endereco + QLatin1Char(' ') + e.num + QLatin1Char(' ') + e.complemento),
                              e.bairro, e.codigo, e.telres, e.contato});
    linhas_.first();
    QR.setData(&linhas_);
    db::DataSet* ds = &linhas_;

    static const char* const meses[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                        "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
    // Six cells of 80 starting at 560 end at 1040. The school's texts must stay left of 560; the
    // widest end at 552 and 556.
    const qreal xMes = 560, wMes = 80;
    const auto titulo = [this](const QString& nome, const QRectF& r, const QString& t) -> ReportElement& {
        auto& e = ColumnHeaderBand1->addLabel(nome, r, t);
        e.font.setBold(true);
        return e;
    };
    titulo(QStringLiteral("TitNome"), {4, 3, 290, 18}, QStringLiteral("Nome da Escola"));
    titulo(QStringLiteral("TitEndereco"), {300, 3, 250, 18}, QStringLiteral("Endereço"));
    for (int i = 0; i < 6; ++i) {
        // The second semester starts 6 places further in `meses`: i = 0 gives "Julho" and i = 5
        // gives "Dezembro". The title is inset by 2 on both sides, so the third one starts at 560
        // + 160 + 2 = 722 and is 76 wide.
        titulo(QStringLiteral("Mes%1").arg(i + 1), {xMes + i * wMes + 2, 3, wMes - 4, 18},
               QString::fromUtf8(meses[(segundoSemestre ? 6 : 0) + i]))
            .alignment = Qt::AlignCenter;
    }

    // Groups on the city's name; the state beside it comes from the row current when the header is
    // printed.
    report::Report::Group& g = QR.addGroup(QStringLiteral("CIDADE"), 24, 6);
    g.header->addText(QStringLiteral("CIDADE"), {4, 4, 300, 18}, TextoDoCampo(ds, "CIDADE")).font.setBold(true);
    g.header->addText(QStringLiteral("ESTADO"), {310, 4, 40, 18}, TextoDoCampo(ds, "ESTADO")).font.setBold(true);

    // The framed block of a school.
    DetailBand1->height = 84;
    // The frame runs from y 2 to 82 in a band of 84, which leaves a gap of 4 between consecutive
    // schools.
    DetailBand1->add(ReportElement::Kind::Rectangle, QStringLiteral("Moldura"), {0, 2, xMes + 6 * wMes, 80});
    // Captures by reference, which is enough because it is called only inside this constructor;
    // the value functions it receives are moved into the elements.
    const auto texto = [&](const char* nome, const QRectF& r, ReportElement::ValueFn v, bool negrito = false) {
        DetailBand1->addText(QLatin1String(nome), r, std::move(v)).font.setBold(negrito);
    };
    texto("NOME", {4, 4, 290, 16}, TextoDoCampo(ds, "NOME"), true);
    texto("LblVendedor", {300, 4, 60, 16}, fixoEscolas(QStringLiteral("Vendedor:")));
    texto("VENDEDOR", {362, 4, 190, 16}, TextoDoCampo(ds, "VENDEDOR"));
    texto("LblEsp1", {4, 20, 30, 16}, fixoEscolas(QStringLiteral("Esp:")));
    texto("LblSubj1", {36, 20, 258, 16}, TextoDoCampo(ds, "ESP1"));
    texto("LblEndereco", {300, 20, 252, 16}, TextoDoCampo(ds, "ENDERECO"));
    texto("LblEsp2", {4, 36, 30, 16}, fixoEscolas(QStringLiteral("Esp:")));
    texto("LblSubj2", {36, 36, 258, 16}, TextoDoCampo(ds, "ESP2"));
    texto("BAIRRO", {300, 36, 252, 16}, TextoDoCampo(ds, "BAIRRO"));
    texto("LblCodigo", {4, 52, 46, 16}, fixoEscolas(QStringLiteral("Código:")));
    texto("CODIGO", {52, 52, 90, 16}, TextoDoCampo(ds, "CODIGO"));
    texto("LblTelefone", {146, 52, 60, 16}, fixoEscolas(QStringLiteral("Telefone:")));
    texto("TELRES", {208, 52, 90, 16}, TextoDoCampo(ds, "TELRES"));
    texto("LblContato", {300, 52, 50, 16}, fixoEscolas(QStringLiteral("Contato")));
    texto("CONTATO", {352, 52, 200, 16}, TextoDoCampo(ds, "CONTATO"));
    texto("LblTurma", {4, 66, 80, 14}, fixoEscolas(QStringLiteral("Turma nova")));
    texto("LblPerQtde", {480, 66, 76, 14}, fixoEscolas(QStringLiteral("Per./Qtde")));
    // Six cells need seven lines, hence `<=`: from 560 for i = 0 to 1040 for i = 6.
    for (int i = 0; i <= 6; ++i)
        DetailBand1->add(ReportElement::Kind::Line, QStringLiteral("Divisa%1").arg(i),
                         {xMes + i * wMes, 2, 0, 80});
    // Halfway down the frame, 2 + 80 / 2 = 42, splitting each month into an upper and a lower
    // cell.
    DetailBand1->add(ReportElement::Kind::Line, QStringLiteral("Meio"), {xMes, 42, 6 * wMes, 0});

    auto& rodape = QR.band(report::BandKind::PageFooter, QStringLiteral("Rodape"), 20);
    // The company's text is fetched once, here, and kept in the function, so printing further
    // pages does not fetch it again.
    rodape.addText(QStringLiteral("RODAPE"), {0, 2, largura, 16},
                   [rodapeEmpresa = ColunaEmpresa("RODAPE")](const ReportContext&) { return QVariant(rodapeEmpresa); });
    // This report has no totals, so the summary band takes no space.
    QRBand1->height = 0;
}

} // namespace nvx::cash
