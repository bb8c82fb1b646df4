/*
 * Runs the order-serving screen: loads the branch's queue as a list of orders, narrows it in
 * memory and hands the current order to a viewing screen. TemOrcDisp is the entry check and loads
 * the list; BtnNovoRelClick rebuilds the queue and loads it again, and both finish on the base
 * filter. Filters pass through aplicaFiltro, which stores the condition run on the rows together
 * with its text in vFiltro, so the two have to be built from the same criteria. filtrado_ records
 * whether a filter of the criteria is in force, and the criteria handlers use it to decide whether
 * there is anything to undo.
 */
#include "shipping/atendimento/tfrmexpedorc.h"
#include "core/admin/direitos.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_sql.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/ui/ui.h"
#include "shipping/atendimento/atendimento.h"
#include "shipping/atendimento/figurasatendimento.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace nvx::shipping::atendimento {

using core::DM;
using core::principal;

namespace {

// The position in this list is the grid's column number: the titles given to CriaGradeLista follow
// the same order, GrdTitleClick sorts by the field at the clicked position, and the delegate is
// told positions 12 (PERC) and 13 (CONF). Inserting or moving a field means changing the titles
// and those two numbers as well.
const QStringList kCamposGrd = {QStringLiteral("NPED"),   QStringLiteral("DTPED"),    QStringLiteral("CLIFORN"),
                                QStringLiteral("NOME"),   QStringLiteral("VENDEDOR"), QStringLiteral("TRANSP"),
                                QStringLiteral("VLPED"),  QStringLiteral("FPG"),      QStringLiteral("TQTDE"),
                                QStringLiteral("TQTBAIXA"), QStringLiteral("TQTNAT"), QStringLiteral("TQTSEP"),
                                QStringLiteral("PERC"),   QStringLiteral("CONF")};

// An invalid date gives an empty string, as QDate::toString does.
QString textoData(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// The controls are created and filled first and the signals connected last, so filling the
// salesperson list does not run a criterion handler on a half-built form. The title set here is
// the ordinary one; modoSite reads it later to tell the two modes apart.
TFrmExpedOrc::TFrmExpedOrc(QWidget* parent)
    : TFrmModFiltro(parent), AtPed(&DM->connection()), AxAtPed(&DM->connection())
{
    // Rows removed from the list stay removed only here.
    AtPed.setCachedUpdates(true);
    setObjectName(QStringLiteral("FrmExpedOrc"));
    setWindowTitle(QStringLiteral("Expedição - Atendimento de Pedidos"));
    LblProcesso->setText(QStringLiteral("Expedição - Atendimento de Pedidos"));
    // BtnVis and BtnImp come from the base form and only get new texts here; the view action
    // arrives through the BtnVisClick override, while BtnImp is linked below.
    BtnVis->setText(QStringLiteral("&Ver Pedido"));
    BtnVis->setToolTip(QStringLiteral("Visualiza o pedido selecionado"));
    BtnImp->setText(QStringLiteral("&Faturar"));
    BtnImp->setToolTip(QStringLiteral("Fatura os itens disponíveis do pedido"));

    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    g->setContentsMargins(8, 36, 8, 4);
    g->addWidget(core::CriaRotulo(corpo, "LblData", "Data:"), 0, 0);
    Inicio = core::CriaRotulo(corpo, "Inicio");
    g->addWidget(Inicio, 0, 1, 1, 2);
    BtnNovoRel = core::CriaBotao(corpo, "BtnNovoRel", "&Novo Rel", 0, "Gera novo relatório");
    g->addWidget(BtnNovoRel, 0, 3);
    BtnResumo = core::CriaBotao(corpo, "BtnResumo", "&Resumo", 0, "Resumo do Atendimento atual");
    g->addWidget(BtnResumo, 0, 4);
    BtnGeral = core::CriaBotao(corpo, "BtnGeral", "Impr &OK", 0, "Imprime todos os pedidos liberados");
    g->addWidget(BtnGeral, 0, 5);
    ImpSelecionado = core::CriaBotao(corpo, "ImpSelecionado", "&Imprimir", 0, "Imprime pedido selecionado");
    g->addWidget(ImpSelecionado, 0, 6);
    BtnEdTit = core::CriaBotao(corpo, "BtnEdTit", "Ed/&Título", 0,
                               "Imprime todos os pedidos liberados por Editora/Título");
    g->addWidget(BtnEdTit, 0, 7);

    g->addWidget(core::CriaRotulo(corpo, "LblPer", "Período:"), 1, 0);
    EdtInicio = new QDateEdit(corpo);
    EdtInicio->setObjectName(QStringLiteral("EdtInicio"));
    EdtInicio->setCalendarPopup(true);
    EdtInicio->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    g->addWidget(EdtInicio, 1, 1);
    g->addWidget(core::CriaRotulo(corpo, "LblA", "a"), 1, 2);
    EdtFim = new QDateEdit(corpo);
    EdtFim->setObjectName(QStringLiteral("EdtFim"));
    EdtFim->setCalendarPopup(true);
    EdtFim->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    g->addWidget(EdtFim, 1, 3);
    Tipo = new core::GrupoRadio(corpo, "Tipo", "Tipo", {"Ambos", "Física", "Jurídica"}, 0);
    g->addWidget(Tipo, 1, 4, 2, 2);
    MostraTodos = new QCheckBox(QStringLiteral("Mostrar Todos os Pedidos"), corpo);
    MostraTodos->setObjectName(QStringLiteral("MostraTodos"));
    g->addWidget(MostraTodos, 1, 6, 1, 2);

    g->addWidget(core::CriaRotulo(corpo, "LblCliente", "Cliente:"), 2, 0);
    EdtCli = new QLineEdit(corpo);
    EdtCli->setObjectName(QStringLiteral("EdtCli"));
    EdtCli->setMaxLength(8);
    core::Maiusculas(EdtCli);
    g->addWidget(EdtCli, 2, 1);
    BtnCF = core::CriaBotaoSeletor(corpo, "BtnCF", "&C", "Selecione o cliente");
    g->addWidget(BtnCF, 2, 2);
    LblCF = core::CriaRotulo(corpo, "LblCF");
    g->addWidget(LblCF, 2, 3);
    g->addWidget(core::CriaRotulo(corpo, "LblVendedor", "Vendedor:"), 2, 6);
    EdtVendedor = new QComboBox(corpo);
    EdtVendedor->setObjectName(QStringLiteral("EdtVendedor"));
    g->addWidget(EdtVendedor, 2, 7);

    TitEscola = core::CriaRotulo(corpo, "TitEscola", "Escola/Evento:");
    g->addWidget(TitEscola, 3, 0);
    EdtEscola = new QLineEdit(corpo);
    EdtEscola->setObjectName(QStringLiteral("EdtEscola"));
    EdtEscola->setMaxLength(8);
    core::Maiusculas(EdtEscola);
    g->addWidget(EdtEscola, 3, 1);
    BtnEscola = core::CriaBotaoSeletor(corpo, "BtnEscola", "&E", "Selecione a escola ou o evento");
    g->addWidget(BtnEscola, 3, 2);
    LblEscola = core::CriaRotulo(corpo, "LblEscola");
    g->addWidget(LblEscola, 3, 3);
    // The school or event criterion stays hidden until formShow reveals it.
    for (QWidget* w : std::initializer_list<QWidget*>{TitEscola, EdtEscola, BtnEscola, LblEscola})
        w->setVisible(false);
    BtnFiltrar = core::CriaBotao(corpo, "BtnFiltrar", "&Filtrar");
    g->addWidget(BtnFiltrar, 3, 6);
    BtnLimpar = core::CriaBotao(corpo, "BtnLimpar", "&Limpar", 0, "Limpa o conteúdo dos critérios de pesquisa");
    // Starts hidden to agree with filtrado_ being false; from then on trocaBotoes changes both
    // together.
    BtnLimpar->setVisible(false);
    g->addWidget(BtnLimpar, 3, 7);
    LblPeriodo = core::CriaRotulo(corpo, "LblPeriodo");
    g->addWidget(LblPeriodo, 4, 0, 1, 3);
    LblFiltro = core::CriaRotulo(corpo, "LblFiltro");
    g->addWidget(LblFiltro, 4, 3, 1, 5);
    Barra = new QProgressBar(corpo);
    Barra->setObjectName(QStringLiteral("Barra"));
    Barra->setVisible(false);
    g->addWidget(Barra, 6, 0, 1, 8);

    Grd = core::CriaGradeLista(corpo, &AtPed, kCamposGrd,
                               {QStringLiteral("Pedido"), QStringLiteral("Data"), QStringLiteral("#Cliente"),
                                QStringLiteral("Nome"), QStringLiteral("Vendedor"), QStringLiteral("Transp"),
                                QStringLiteral("Valor"), QStringLiteral("Pg"), QStringLiteral("Qtde"),
                                QStringLiteral("Vend"), QStringLiteral("NAtend"), QStringLiteral("Faturar"),
                                QStringLiteral("Perc"), QStringLiteral("Conf")});
    Grd->setObjectName(QStringLiteral("Grd"));
    // 12 and 13 are the positions of PERC and CONF in kCamposGrd, counted from 0.
    Grd->setItemDelegate(new DelegadoAtendimento(12, 13, Grd));
    g->addWidget(Grd, 5, 0, 1, 8);
    g->setRowStretch(5, 1);
    // The cast is unchecked and relies on the base form's layout being a QVBoxLayout. Position 0
    // puts the body above what the base form laid out, and stretch 1 lets it take the spare
    // height.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);

    // The salesperson choice: its text is the code, empty for any.
    EdtVendedor->addItem(QString());
    // Codes are trimmed as they are added because BtnFiltrarClick compares them with the trimmed
    // VENDEDOR of each row. finish releases the result once the list is read.
    QSqlQuery& v = DM->connection().select(QStringLiteral("select codigo from vendedor order by codigo"));
    while (v.next())
        EdtVendedor->addItem(v.value(0).toString().trimmed());
    v.finish();

    // Disabling the button does not cover a double click on the grid, which also calls
    // BtnImpClick, so faturaPedido tests the same right again.
    BtnImp->setEnabled(core::UsuarioTemDireito(QStringLiteral("VCLI")));
    Liga(BtnNovoRel, [this] { BtnNovoRelClick(); });
    Liga(BtnImp, [this] { BtnImpClick(); });
    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    Liga(BtnCF, [this] { BtnCFClick(); });
    Liga(BtnEscola, [this] { BtnEscolaClick(); });
    Liga(BtnResumo, [this] { BtnResumoClick(); });
    Liga(BtnGeral, [this] { BtnGeralClick(); });
    Liga(ImpSelecionado, [this] { ImpSelecionadoClick(); });
    Liga(BtnEdTit, [this] { BtnEdTitClick(); });
    // One handler serves these criteria: a change takes the applied filter off, so the list does
    // not go on showing the result of values no longer on the form. It does nothing while no
    // filter of the criteria is applied.
    const auto criterio = [this] { core::Protegido([this] { MostraTodosClick(); }); };
    connect(MostraTodos, &QCheckBox::toggled, this, criterio);
    // idClicked answers to clicks only, not to a button checked by code, which is why
    // BtnLimparClick can reset the type without blocking it.
    connect(Tipo->grupo(), &QButtonGroup::idClicked, this, criterio);
    connect(EdtInicio, &QDateEdit::dateChanged, this, criterio);
    connect(EdtFim, &QDateEdit::dateChanged, this, criterio);
    connect(EdtVendedor, &QComboBox::currentTextChanged, this, criterio);
    connect(EdtCli, &QLineEdit::textChanged, this, [this] { core::Protegido([this] { EdtCliChange(); }); });
    connect(EdtEscola, &QLineEdit::textChanged, this, [this] { core::Protegido([this] { EdtEscolaChange(); }); });
    connect(Grd, &QTableView::doubleClicked, this, [this] { core::Protegido([this] { BtnImpClick(); }); });
    connect(Grd->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { core::Protegido([this, c] { GrdTitleClick(c); }); });
    resize(900, 560);
}

TFrmExpedOrc::~TFrmExpedOrc() = default;

// The mode is carried by the window title, so a caller that wants the site mode has to set a title
// starting with "Site" before TemOrcDisp loads the list. A filter already applied keeps the mode
// it was built with.
bool TFrmExpedOrc::modoSite() const
{
    return windowTitle().startsWith(QLatin1String("Site"));
}

// This is only the text of the base condition; the rows are tested by aplicaFiltroBase and by the
// site test in aplicaFiltro. A change in one has to be made in the other.
QString TFrmExpedOrc::filtroBase() const
{
    return modoSite() ? QStringLiteral("(nsite>0) and (tqtsep>0)") : QStringLiteral("(tqtsep>0)");
}

// An invalid time blanks the label.
void TFrmExpedOrc::mostraHora(const QDateTime& hora)
{
    hora_ = hora;
    Inicio->setText(hora.isValid() ? hora.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString());
}

// Loads the rows without filtering them; both callers go on to aplicaFiltroBase.
void TFrmExpedOrc::AbreAtPed()
{
    AbreListaAtendimento(AtPed, principal().vFilial, modoSite());
    core::LarguraColunas(Grd);
}

// Opens the queue on first need and keeps it open. It is closed after a rebuild and after a
// recorded sale, so that the next call reads the rows again instead of the old ones.
void TFrmExpedOrc::abreFila()
{
    if (AxAtPed.active())
        return;
    AxAtPed.setSql(QStringLiteral("select * from axatped where filial = :filial order by nped, nreg"));
    AxAtPed.setParam(QStringLiteral("filial"), principal().vFilial);
    AxAtPed.open();
}

// Replaces the filter in force, and leaves the list on the first row that passes. An empty
// condition accepts the rows the site test lets through.
void TFrmExpedOrc::aplicaFiltro(std::function<bool(db::DataSet&)> condicao, const QString& texto)
{
    const bool site = modoSite();
    vFiltro = texto;
    // The mode and the condition are held by value, since the filter goes on being evaluated long
    // after this call has returned. In site mode a row with NSITE 0 is refused before the
    // condition is asked.
    condicao_ = [site, condicao = std::move(condicao)](db::DataSet& d) {
        if (site && d[QStringLiteral("NSITE")].asInteger() <= 0)
            return false;
        return !condicao || condicao(d);
    };
    AtPed.setFilterRecord(condicao_);
    AtPed.setFiltered(true);
    AtPed.first();
}

// The condition tests only TQTSEP because aplicaFiltro adds the site test itself, while the text
// from filtroBase has to name both.
void TFrmExpedOrc::aplicaFiltroBase()
{
    aplicaFiltro([](db::DataSet& d) { return d[QStringLiteral("TQTSEP")].asInteger() > 0; }, filtroBase());
}

// The only place that changes filtrado_, which keeps the flag and the visible button in step:
// exactly one of the two buttons is on view at a time.
void TFrmExpedOrc::trocaBotoes(bool filtrado)
{
    filtrado_ = filtrado;
    BtnFiltrar->setVisible(!filtrado);
    BtnLimpar->setVisible(filtrado);
}

// With no queue, or with nothing in it to serve, it offers a new queue and returns false whether
// or not one was then built. True means that AtPed is loaded, filtered and has at least one row.
bool TFrmExpedOrc::TemOrcDisp()
{
    core::Ampulheta ampulheta;
    const QDateTime hora = HoraFila(DM->connection(), principal().vFilial);
    // An invalid time is how HoraFila's answer is read as there being no queue for the branch.
    if (!hora.isValid()) {
        // Switched off by hand because the object lives until the return, and BtnNovoRelClick
        // opens with a question to the user.
        ampulheta.desliga();
        BtnNovoRelClick();
        return false;
    }
    mostraHora(hora);
    AbreAtPed();
    aplicaFiltroBase();
    if (AtPed.isEmpty()) {
        ampulheta.desliga();
        ui::showMessage(QStringLiteral("Não existem pedidos que podem ser atendidos."));
        BtnNovoRelClick();
        return false;
    }
    return true;
}

void TFrmExpedOrc::formShow()
{
    TFrmModFiltro::formShow();
    vFiltro = filtroBase();
    for (QWidget* w : std::initializer_list<QWidget*>{TitEscola, EdtEscola, BtnEscola, LblEscola})
        w->setVisible(true);
    if (AtPed.active() && !AtPed.isEmpty()) {
        // Blocked so that dates set by the form are not taken for a change of criterion by the
        // user.
        const QSignalBlocker b1(EdtInicio), b2(EdtFim);
        AtPed.first();
        EdtInicio->setDate(AtPed[QStringLiteral("DTPED")].asDate());
        AtPed.last();
        EdtFim->setDate(AtPed[QStringLiteral("DTPED")].asDate());
        // last() moved the current row to the end; the view and invoice buttons act on the current
        // row, so it goes back to the top.
        AtPed.first();
    }
    Bib::EditaAxLkp();
}

// Nothing on the list changes until the new queue has been generated: a refusal at the question or
// a failed run leaves the rows and filter as they were. On success the filter of the criteria is
// dropped, though the values typed in them stay.
void TFrmExpedOrc::BtnNovoRelClick()
{
    if (!ui::confirm(QStringLiteral("Você irá zerar o relatório e criar um novo\r"
                                    "com os produtos disponíveis para atender orçamentos.\rContinuar?"),
                     QStringLiteral("Atenção")))
        return;
    GeracaoFila g;
    {
        // Lives in its own block so that it has ended before a failure message is shown.
        core::Ampulheta ampulheta;
        Barra->setValue(0);
        Barra->setVisible(true);
        // Called back during the run with the amount done and the total: 3 of 12 puts the bar at a
        // quarter.
        g = GeraFilaAtendimento(DM->connection(), principal().vFilial, [this](int feitos, int total) {
            Barra->setMaximum(total);
            Barra->setValue(feitos);
            // Lets the bar repaint while the run holds the interface thread. User input is kept
            // waiting, otherwise a click could start a second run or another action in the middle
            // of this one.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        Barra->setVisible(false);
    }
    if (!g.ok) {
        ui::showMessage(g.erro);
        return;
    }
    // Its rows belong to the replaced queue; abreFila will read the new ones.
    AxAtPed.close();
    mostraHora(g.hora);
    AbreAtPed();
    aplicaFiltroBase();
    trocaBotoes(false);
    LblPeriodo->clear();
    LblFiltro->clear();
}

// The criteria are read once and turned into three things that have to agree: words for LblFiltro,
// text for vFiltro and the condition run on the rows. For customer 12, type 1 and the box
// unchecked, the text is the period followed by " and (cliforn=12) and (fj=F) and (tqtsep>0)".
void TFrmExpedOrc::BtnFiltrarClick()
{
    if (!AtPed.active())
        return;
    const QDate inicio = EdtInicio->date(), fim = EdtFim->date();
    const QString cliente = EdtCli->text().trimmed();
    const QString vendedor = EdtVendedor->currentText().trimmed();
    const QString escola = EdtEscola->text().trimmed();
    const int tipo = Tipo->currentIndex();
    const bool todos = MostraTodos->isChecked();

    QStringList palavras;
    if (!cliente.isEmpty())
        palavras << QStringLiteral("Cliente: ") + LblCF->text();
    if (!vendedor.isEmpty())
        palavras << QStringLiteral("Vendedor: ") + vendedor;
    if (!escola.isEmpty())
        palavras << QStringLiteral("Escola/Evento: ") + LblEscola->text();
    if (tipo == 1)
        palavras << QStringLiteral("Pessoa Física");
    else if (tipo == 2)
        palavras << QStringLiteral("Pessoa Jurídica");
    if (todos)
        palavras << QStringLiteral("Todos os pedidos");

    // The same conditions in words, as the summary receives them.
    QString texto = QStringLiteral("(dtped>=%1) and (dtped<=%2)").arg(textoData(inicio), textoData(fim));
    // Only the text needs this here; aplicaFiltro adds the test on the rows.
    if (modoSite())
        texto += QStringLiteral(" and (nsite>0)");
    if (!cliente.isEmpty())
        texto += QStringLiteral(" and (cliforn=%1)").arg(cliente);
    if (!vendedor.isEmpty())
        texto += QStringLiteral(" and (vendedor=%1)").arg(vendedor);
    if (!escola.isEmpty())
        texto += QStringLiteral(" and (instituicao=%1)").arg(escola);
    if (tipo > 0)
        texto += tipo == 1 ? QStringLiteral(" and (fj=F)") : QStringLiteral(" and (fj=J)");
    // Leaving this out is what brings in orders with nothing to invoice, which the base filter
    // hides.
    if (!todos)
        texto += QStringLiteral(" and (tqtsep>0)");

    // Captured by copy: the condition is stored and outlives this call, and later edits on the
    // form must not alter a filter already applied.
    aplicaFiltro(
        [=](db::DataSet& d) {
            const QDate data = d[QStringLiteral("DTPED")].asDate();
            // Both ends of the period are included. A start later than the end lets no row through
            // and finishes in the message below.
            if (data < inicio || data > fim)
                return false;
            // Codes are compared as whole trimmed texts, so 12 finds neither 012 nor 123.
            if (!cliente.isEmpty() && d[QStringLiteral("CLIFORN")].asString().trimmed() != cliente)
                return false;
            if (!vendedor.isEmpty() && d[QStringLiteral("VENDEDOR")].asString().trimmed() != vendedor)
                return false;
            if (!escola.isEmpty() && d[QStringLiteral("INSTITUICAO")].asString().trimmed() != escola)
                return false;
            if (tipo > 0 && d[QStringLiteral("FJ")].asString().trimmed() !=
                                (tipo == 1 ? QLatin1String("F") : QLatin1String("J")))
                return false;
            return todos || d[QStringLiteral("TQTSEP")].asInteger() > 0;
        },
        texto);
    // The criteria stay on the form to be corrected, and the return comes before trocaBotoes, so
    // the filter button remains available over the base list.
    if (AtPed.isEmpty()) {
        ui::showMessage(QStringLiteral("Não existem pedidos com estes critérios"));
        aplicaFiltroBase();
        return;
    }
    LblPeriodo->setText(QStringLiteral("Período: ") + EdtInicio->text() + QStringLiteral(" a ") + EdtFim->text());
    LblFiltro->setText(palavras.join(QStringLiteral(" - ")));
    trocaBotoes(true);
}

// Despite the name, it also serves the dates, type, salesperson, customer and school. It puts back
// the base filter and the order by NPED, so a sort chosen on a column title is lost too.
void TFrmExpedOrc::MostraTodosClick()
{
    if (!filtrado_ || !AtPed.active())
        return;
    aplicaFiltroBase();
    AtPed.setIndexFieldNames(QStringLiteral("NPED"));
    LblPeriodo->clear();
    LblFiltro->clear();
    trocaBotoes(false);
}

void TFrmExpedOrc::BtnLimparClick()
{
    {
        // Without the blocks the first reset would already run MostraTodosClick, and clearing the
        // codes would run their own handlers. That is also why the name labels are cleared by
        // hand. The period dates are left as they are.
        const QSignalBlocker b1(EdtVendedor), b2(EdtCli), b3(EdtEscola), b4(MostraTodos);
        EdtVendedor->setCurrentIndex(0);
        EdtCli->clear();
        LblCF->clear();
        EdtEscola->clear();
        LblEscola->clear();
        MostraTodos->setChecked(false);
        Tipo->setCurrentIndex(0);
    }
    LblPeriodo->clear();
    LblFiltro->clear();
    if (AtPed.active())
        aplicaFiltroBase();
    trocaBotoes(false);
}

void TFrmExpedOrc::BtnCFClick()
{
    const QVariantMap r = core::escolheEmTela({QStringLiteral("TFrmCliforn"), {}}, this, QStringLiteral("BtnCF"));
    if (!r.isEmpty()) {
        // The chosen row already brings the name, so the lookup made by EdtCliChange is not
        // needed.
        const QSignalBlocker b(EdtCli);
        EdtCli->setText(r.value(QStringLiteral("CODIGO")).toString());
        LblCF->setText(r.value(QStringLiteral("NOME")).toString());
    }
    EdtCli->setFocus();
}

void TFrmExpedOrc::BtnEscolaClick()
{
    const QVariantMap r = core::escolheEmTela({QStringLiteral("TFrmCliforn"), {}}, this, QStringLiteral("BtnEscola"));
    if (!r.isEmpty()) {
        const QSignalBlocker b(EdtEscola);
        EdtEscola->setText(r.value(QStringLiteral("CODIGO")).toString());
        LblEscola->setText(r.value(QStringLiteral("NOME")).toString());
    }
    EdtEscola->setFocus();
    // Called by hand because the block above kept EdtEscolaChange from running. It runs even when
    // nothing was chosen, and then also takes off an applied filter.
    MostraTodosClick();
}

namespace {

// The name of a customer typed in full (6 characters or more); empty otherwise.
QString nomeClienteDigitado(const QString& texto)
{
    // The limit spares a lookup for each of the first keystrokes: typing an 8-character code looks
    // the name up at 6, 7 and 8 characters.
    const QString codigo = texto.trimmed();
    return codigo.size() >= 6 ? Bib::NomeCliforn(codigo, QStringLiteral("C")) : QString();
}

} // namespace

void TFrmExpedOrc::EdtCliChange()
{
    // The label is only a help to the user: the filter uses the typed code whether or not a name
    // was found.
    LblCF->setText(nomeClienteDigitado(EdtCli->text()));
    MostraTodosClick();
}

void TFrmExpedOrc::EdtEscolaChange()
{
    LblEscola->setText(nomeClienteDigitado(EdtEscola->text()));
    MostraTodosClick();
}

// The header reports the logical column, which still matches kCamposGrd if the columns are shown
// in another order. Values outside 0 to 13 are ignored.
void TFrmExpedOrc::GrdTitleClick(int coluna)
{
    if (AtPed.active() && coluna >= 0 && coluna < kCamposGrd.size())
        AtPed.setIndexFieldNames(kCamposGrd[coluna]);
}

void TFrmExpedOrc::BtnVisClick(QObject*)
{
    if (!AtPed.active() || AtPed.isEmpty())
        return;
    const int nped = AtPed[QStringLiteral("NPED")].asInteger();
    const QString cliforn = AtPed[QStringLiteral("CLIFORN")].asString().trimmed();
    // The length of the code decides the kind of order: 12 is taken as a branch, 1234 as a
    // customer.
    const bool filial = cliforn.size() < 4;
    core::ContextoOperacao& ctx = core::contexto();
    // The number and the operation go through the shared context, so they are set before the
    // screen is opened.
    ctx.vNPED = nped;
    ctx.Op = filial ? QStringLiteral("Ped Filial") : QStringLiteral("Orçamento");
    Bib::AbreCliforn(filial ? QStringLiteral("X") : QStringLiteral("C"), cliforn);
    // One test of the code feeds the title, vOP, vNomeArq and the operation label, so they cannot
    // disagree: X with PEDFIL for a branch, O with ORC for a customer.
    core::PresetTela p{QStringLiteral("TFrmVisResPed"),
                       {{QString(), QStringLiteral("Caption"),
                         filial ? QStringLiteral("Visualização de Pedido de Filial")
                                : QStringLiteral("Visualização de Orçamento")},
                        {QString(), QStringLiteral("vOP"), filial ? QStringLiteral("X") : QStringLiteral("O")},
                        {QString(), QStringLiteral("vNomeArq"), filial ? QStringLiteral("PEDFIL") : QStringLiteral("ORC")},
                        {QStringLiteral("lblOP"), QStringLiteral("Caption"), ctx.Op},
                        {QStringLiteral("LblNPed"), QStringLiteral("Caption"), QString::number(nped)},
                        {QStringLiteral("lblData"), QStringLiteral("Caption"),
                         textoData(AtPed[QStringLiteral("DTPED")].asDate())},
                        {QStringLiteral("BtnEmail"), QStringLiteral("Visible"), false},
                        {QStringLiteral("BtnImp"), QStringLiteral("Visible"), false},
                        {QStringLiteral("BtnSair"), QStringLiteral("Left"), 355}}};
    core::abreTela(p, QStringLiteral("BtnVis"));
    // The order number must not remain in the shared context for the next operation; Op is left as
    // set.
    ctx.vNPED = 0;
}

} // namespace nvx::shipping::atendimento
