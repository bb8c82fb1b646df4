/*
 * Builds a wide report of the list's orders, grouped by the band in PERC, with a count for each
 * band and for the whole. The constructor loads the student lines through leAlunos and then lays
 * out the bands, whose functions read the list's current row while printing. The counts depend on
 * the order of the bands: the title clears one, the group header clears the other, each detail row
 * raises both, and footer and summary show them. The list must therefore stay alive and have each
 * band's rows together.
 */
#include "shipping/atendimento/tfrmresatped.h"
#include "core/bib/bib_formato.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/report/reportcontext.h"
#include "shipping/relatorioseparacao.h"

#include <QSqlQuery>

namespace nvx::shipping::atendimento {

using core::DM;
using report::ReportContext;

namespace {

// The order line ends at 2 + 14 = 16 and fits in 24; the student line starts at 22 and ends at 36,
// hence the 44 for rows that have one.
constexpr qreal kAlturaDetalhe = 24;
constexpr qreal kAlturaDetalheAluno = 44;

} // namespace

// The numbers are the PERC values that TFrmRelAtPed counts and filters by, so both must change
// together. A value outside 0 to 3 gives an empty heading.
QString TFrmResAtPed::TituloBanda(int perc)
{
    switch (perc) {
    case 0: return QStringLiteral("Pedidos sem nenhum item atendido");
    case 1: return QStringLiteral("Pedidos com menos de 50% dos itens atendidos");
    case 2: return QStringLiteral("Pedidos com mais de 50% dos itens atendidos");
    case 3: return QStringLiteral("Pedidos com 100% dos itens atendidos");
    default: return QString();
    }
}

// Students are read once, here; later changes to them don't show in a report that is already
// built.
TFrmResAtPed::TFrmResAtPed(db::DataSet& lista, const QString& titulo, QWidget* parent)
    : TFrmModRel(parent), lista_(lista)
{
    setObjectName(QStringLiteral("FrmResAtPed"));
    setWindowTitle(QStringLiteral("Resumo de Atendimento de Pedidos"));
    QR.title = QStringLiteral("Resumo de Atendimento de Pedidos - Analítico");
    // Set before the usable width is computed below, since the subtitle is centred within that
    // width.
    QR.pageSize = {1123, 794};
    QR.margins = {10 * mmRelatorio, 10 * mmRelatorio, 10 * mmRelatorio, 10 * mmRelatorio};
    TituloSeparacao(*this, QR.title);
    const qreal largura = QR.pageSize.width() - QR.margins.left() - QR.margins.right();
    // Placed at the height the title band has after TituloSeparacao, so this must follow that call
    // and precede the increase of 20.
    auto& tit = TitleBand1->addLabel(QStringLiteral("Titulo"), {0, TitleBand1->height, largura, 16}, titulo);
    tit.alignment = Qt::AlignCenter;
    tit.font.setPixelSize(12);
    TitleBand1->height += 20;
    // Cleared at the title so that preparing the same report twice doesn't add up: 12 orders would
    // otherwise show as 24 the second time.
    TitleBand1->beforePrint = [this](report::ReportBand&, const ReportContext&) {
        noRelatorio_ = 0;
        return true;
    };
    QR.setData(&lista);
    leAlunos();

    db::DataSet* ds = &lista;
    const auto texto = [ds](const char* c) { return TextoCampo(ds, c); };
    const auto inteiro = [ds](const char* c) { return InteiroCampo(ds, c); };
    struct Coluna {
        const char* titulo;
        qreal x, w;
        report::ReportElement::ValueFn valor;
        bool direita;
    };
    const QList<Coluna> colunas = {
        {"Pedido", 0, 55, texto("NPED"), true},
        {"Data", 60, 70, DataCampo(ds, "DTPED"), false},
        {"Cliente", 135, 330,
         [ds](const ReportContext&) {
             // Code and name are trimmed separately, which removes any padding between them and
             // leaves one blank.
             return QVariant((*ds)[QStringLiteral("CLIFORN")].asString().trimmed() + QLatin1Char(' ') +
                             (*ds)[QStringLiteral("NOME")].asString().trimmed());
         },
         false},
        {"Vendedor", 470, 70, texto("VENDEDOR"), false},
        {"Valor", 545, 80,
         [ds](const ReportContext&) {
             return QVariant(Bib::FormataNumero("###,##0", (*ds)[QStringLiteral("VLPED")].asFloat()));
         },
         true},
        {"Pg", 630, 30, [](const ReportContext&) { return QVariant(QString()); }, false},
        {"Qtde", 665, 55, inteiro("TQTDE"), true},
        {"Vend", 725, 55, inteiro("TQTBAIXA"), true},
        {"Nat", 785, 55, inteiro("TQTNAT"), true},
        {"Faturar", 845, 60, inteiro("TQTSEP"), true},
        {"Conf", 915, 40,
         [ds](const ReportContext&) {
             return QVariant((*ds)[QStringLiteral("CONF")].asString().trimmed() == QLatin1String("S")
                                 ? QStringLiteral("Sim")
                                 : QStringLiteral(" "));
         },
         false},
    };
    auto& cab = QR.band(report::BandKind::ColumnHeader, QStringLiteral("ColumnHeaderBand1"), 20);
    for (const Coluna& c : colunas) {
        // The title serves as element name and as heading text. It is decoded as UTF-8 so that an
        // accented title would also come out right.
        const QString nome = QString::fromUtf8(c.titulo);
        auto& t = cab.addLabel(nome, {c.x, 2, c.w, 14}, nome);
        t.font.setBold(true);
        t.font.setPixelSize(12);
        // Heading and value take the same x and width, and below the same alignment, so changing a
        // column in the list moves both.
        auto& d = DetailBand1->addText(nome, {c.x, 2, c.w, 14}, c.valor);
        d.font.setPixelSize(11);
        if (c.direita)
            t.alignment = d.alignment = Qt::AlignRight | Qt::AlignVCenter;
    }
    // Stands at x 135, under the customer column, on a second line that is empty for orders
    // without a student.
    auto& aluno = DetailBand1->addText(QStringLiteral("Aluno"), {135, 22, 800, 14}, [this](const ReportContext&) {
        return QVariant(LinhaAluno(lista_[QStringLiteral("CLIFORN")].asString().trimmed(),
                                   lista_[QStringLiteral("ALUNO")].asInteger()));
    });
    aluno.font.setPixelSize(11);
    DetailBand1->beforePrint = [this](report::ReportBand& b, const ReportContext&) {
        ++noGrupo_;
        ++noRelatorio_;
        // Makes the same lookup as the student text, so the extra height is given exactly when
        // there is a line to print.
        const bool comAluno = !LinhaAluno(lista_[QStringLiteral("CLIFORN")].asString().trimmed(),
                                          lista_[QStringLiteral("ALUNO")].asInteger())
                                   .isEmpty();
        // The band object is reused from row to row, so the height is set in both cases; otherwise
        // one row with a student would leave the following rows at 44.
        b.height = comAluno ? kAlturaDetalheAluno : kAlturaDetalhe;
        return true;
    };

    // Rows need to arrive ordered by PERC. ListaDeLinhas does this with its index PERC;NPED.
    auto& g = QR.addGroup(QStringLiteral("PERC"), 24, 22);
    // Restarts the band's count before its first row, so the footer shows the rows of this band
    // alone.
    g.header->beforePrint = [this](report::ReportBand&, const ReportContext&) {
        noGrupo_ = 0;
        return true;
    };
    auto& banda = g.header->addText(QStringLiteral("Banda"), {0, 4, 600, 16}, [ds](const ReportContext&) {
        return QVariant(TituloBanda((*ds)[QStringLiteral("PERC")].asInteger()));
    });
    banda.font.setBold(true);
    banda.font.setPixelSize(13);
    auto& tg = g.footer->addText(QStringLiteral("TotalGrupo"), {0, 4, 300, 14},
                                 [this](const ReportContext&) { return QVariant(QString::number(noGrupo_)); });
    tg.prefix = QStringLiteral("Total de pedidos: ");
    tg.font.setBold(true);
    // Prints the running count that the group headers leave untouched, so it equals the sum of the
    // band totals.
    auto& resumo = QR.band(report::BandKind::Summary, QStringLiteral("Resumo"), 24);
    auto& tr = resumo.addText(QStringLiteral("TotalRelatorio"), {0, 4, 300, 14},
                              [this](const ReportContext&) { return QVariant(QString::number(noRelatorio_)); });
    tr.prefix = QStringLiteral("Total do Relatório: ");
    tr.font.setBold(true);
}

// Fills alunos_ for customers that have any order with a student in ctrped, not just those in the
// filtered list. The left join keeps students whose school isn't found; their school part is
// blank.
void TFrmResAtPed::leAlunos()
{
    // The students of the list's customers, read in one statement with their school's name.
    QSqlQuery& q = DM->connection().select(
        QStringLiteral("select a.codigo, a.nreg, a.nome, e.nome, a.serie from alunos a "
                       "left join cliforn e on e.codigo = a.escola and e.tipo = 'C' "
                       "where a.codigo in (select c.cliforn from ctrped c where c.aluno > 0)"));
    while (q.next()) {
        // The key joins customer code and student number, as "C12|3". LinhaAluno has to build it
        // the same way, with the code trimmed.
        const QString chave = q.value(0).toString().trimmed() + QLatin1Char('|') + q.value(1).toString();
        // When a key repeats, its line is replaced by an empty one but the key stays in the map,
        // so a third student with that number can't bring a name back.
        const QString linha = QStringLiteral("Aluno: ") + q.value(2).toString().trimmed() + QStringLiteral(" / ") +
                              q.value(3).toString().trimmed() + QStringLiteral(" / ") +
                              q.value(4).toString().trimmed();
        // Two students with one number name nobody.
        alunos_.insert(chave, alunos_.contains(chave) ? QString() : linha);
    }
    // q is a reference obtained from the connection, not a local query, so its result is released
    // explicitly once the rows are copied.
    q.finish();
}

// Expects cliforn already trimmed. Customer "C12" with student 3 looks up "C12|3"; a student
// number of 0 or less, an unknown key or a repeated one gives an empty string, which the detail
// band takes as no student line.
QString TFrmResAtPed::LinhaAluno(const QString& cliforn, int aluno) const
{
    if (aluno <= 0)
        return QString();
    return alunos_.value(cliforn + QLatin1Char('|') + QString::number(aluno));
}

} // namespace nvx::shipping::atendimento
