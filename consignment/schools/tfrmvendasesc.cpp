/*
 * Collects the criteria for the school sales reports and builds the one that the menu command
 * named. The caption in LblProcesso decides the kind, and from it follow the fields shown, the
 * criteria read and the form created. CriaRelatorio validates the input, opens Vendas, derives
 * titles and options and passes a dataset to the report form. Vendas, Dias and FxDesc belong to
 * this screen, which must therefore outlive the report it shows.
 */
#include "consignment/schools/tfrmvendasesc.h"
#include "catalog/tfrmpesqtit.h"
#include "consignment/schools/escolas.h"
#include "consignment/schools/relatorioescola.h"
#include "consignment/schools/tfrmrvdesc.h"
#include "consignment/schools/tfrmrvdescal.h"
#include "consignment/schools/tfrmrvdescaud.h"
#include "consignment/schools/tfrmrvdescdemo.h"
#include "consignment/schools/tfrmrvdescfxd.h"
#include "consignment/schools/tfrmrvdescpend.h"
#include "consignment/schools/tfrmrvdescprod.h"
#include "core/bib/bib_busca.h"
#include "core/bib/bib_datas.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/ui/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::consignment {

using core::DM;
using Tipo = TipoVendasEscola;

namespace {

// A width of 0 leaves the size to the layout. The parent widget owns the field.
QLineEdit* campo(QWidget* pai, const char* nome, int largura = 0)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (largura > 0)
        e->setFixedWidth(largura);
    return e;
}

// The caption is read as UTF-8 because some of them carry accents.
QCheckBox* caixa(QWidget* pai, const char* nome, const char* texto)
{
    auto* c = new QCheckBox(QString::fromUtf8(texto), pai);
    c->setObjectName(QString::fromLatin1(nome));
    return c;
}

} // namespace

// Creates the fields of all report kinds at once and hides those that depend on the kind. The kind
// is not known yet here, so MostraCriterios has to run after LblProcesso is set.
TFrmVendasEsc::TFrmVendasEsc(QWidget* parent) : TFrmModFiltro(parent), Vendas(&DM->connection())
{
    setObjectName(QStringLiteral("FrmVendasEsc"));
    setWindowTitle(QStringLiteral("Vendas por Escola"));
    resize(520, 200);
    // Relies on the base form having a vertical layout. The blocks go in at positions 0, 1 and 2,
    // ahead of what the base placed there.
    auto* v = static_cast<QVBoxLayout*>(layout());
    v->setContentsMargins(8, 40, 8, 0);
    auto* g = new QGridLayout;
    v->insertLayout(0, g);
    g->addWidget(core::CriaRotulo(this, "TitPeriodo", "Período"), 0, 0);
    auto* periodo = new QHBoxLayout;
    EdtInicio = campo(this, "EdtInicio", 90);
    EdtFim = campo(this, "EdtFim", 90);
    periodo->addWidget(EdtInicio);
    periodo->addWidget(core::CriaRotulo(this, "TitAte", "até"));
    periodo->addWidget(EdtFim);
    periodo->addStretch(1);
    g->addLayout(periodo, 0, 1, 1, 3);
    g->addWidget(core::CriaRotulo(this, "TitEscola", "Escola"), 1, 0);
    EdtEscola = campo(this, "EdtEscola", 80);
    core::Maiusculas(EdtEscola);
    g->addWidget(EdtEscola, 1, 1);
    BtnEscola = core::CriaBotao(this, "BtnEscola", "&E", 0, "Selecione a escola");
    // In a dialog an auto-default button can react to Enter typed in a field, which would open the
    // school picker unasked.
    BtnEscola->setAutoDefault(false);
    g->addWidget(BtnEscola, 1, 2);
    LblEscola = core::CriaRotulo(this, "LblEscola", "Todas as escolas");
    g->addWidget(LblEscola, 1, 3);
    TitSerie = core::CriaRotulo(this, "TitSerie", "Série/Turma");
    g->addWidget(TitSerie, 2, 0);
    DBSerie = new QComboBox(this);
    DBSerie->setObjectName(QStringLiteral("DBSerie"));
    // Stays disabled until a known school is entered, as the grades listed belong to one school.
    DBSerie->setEnabled(false);
    g->addWidget(DBSerie, 2, 1, 1, 3);
    TitSecao = core::CriaRotulo(this, "TitSecao", "Seção");
    g->addWidget(TitSecao, 3, 0);
    EdtSecao = new QComboBox(this);
    EdtSecao->setObjectName(QStringLiteral("EdtSecao"));
    g->addWidget(EdtSecao, 3, 1, 1, 2);
    LblSecao = core::CriaRotulo(this, "LblSecao");
    g->addWidget(LblSecao, 3, 3);
    g->setColumnStretch(3, 1);

    PnProdutos = new QFrame(this);
    PnProdutos->setObjectName(QStringLiteral("PnProdutos"));
    auto* p = new QGridLayout(PnProdutos);
    p->addWidget(core::CriaRotulo(PnProdutos, "TitEditora", "Editora/Fab:"), 0, 0);
    EdtEdit = campo(PnProdutos, "EdtEdit", 80);
    core::Maiusculas(EdtEdit);
    p->addWidget(EdtEdit, 0, 1);
    BtnEditora = core::CriaBotao(PnProdutos, "BtnEditora", "&F", 5, "Selecione a editora/fabricante");
    BtnEditora->setAutoDefault(false);
    p->addWidget(BtnEditora, 0, 2);
    LblEditora = core::CriaRotulo(PnProdutos, "LblEditora", "Todas as Editoras/Fabricantes");
    p->addWidget(LblEditora, 0, 3);
    p->addWidget(core::CriaRotulo(PnProdutos, "TitCod", "#Livro/ISBN"), 1, 0);
    EdtCod = campo(PnProdutos, "EdtCod", 110);
    p->addWidget(EdtCod, 1, 1, 1, 2);
    BtnPesq = core::CriaBotao(PnProdutos, "BtnPesq", "", 13, "Pesquisar");
    BtnPesq->setAutoDefault(false);
    p->addWidget(BtnPesq, 1, 3, Qt::AlignLeft);
    p->addWidget(core::CriaRotulo(PnProdutos, "TitTit", "Título"), 2, 0);
    EdtTit = campo(PnProdutos, "EdtTit");
    p->addWidget(EdtTit, 2, 1, 1, 3);
    p->addWidget(core::CriaRotulo(PnProdutos, "TitAutor", "Autor"), 3, 0);
    EdtAutor = campo(PnProdutos, "EdtAutor");
    p->addWidget(EdtAutor, 3, 1, 1, 3);
    p->setColumnStretch(3, 1);
    v->insertWidget(1, PnProdutos);

    auto* opcoes = new QHBoxLayout;
    Resumo = caixa(this, "Resumo", "Resumo");
    VendasSite = caixa(this, "VendasSite", "Somente Site");
    SoPendencias = caixa(this, "SoPendencias", "Somente Pendências");
    // The chosen index is cast straight to CriteriosVendasEscola::Ordem in criterios, so these
    // options must stay in the order of that enumeration.
    Ordem = new core::GrupoRadio(this, "Ordem", "Ordem", {"Pedido", "Pai", "Aluno", "Série"}, 0);
    TitAgrupar = core::CriaRotulo(this, "TitAgrupar", "Agrupar por:");
    // Index 1 is what criterios reads as grouping by students.
    Agrupar = new core::GrupoRadio(this, "Agrupar", "", {"Editora/Produtos", "Série/Alunos"}, 0);
    auto* caixas = new QVBoxLayout;
    for (QCheckBox* c : {Resumo, VendasSite, SoPendencias})
        caixas->addWidget(c);
    opcoes->addLayout(caixas);
    opcoes->addWidget(Ordem);
    opcoes->addWidget(TitAgrupar);
    opcoes->addWidget(Agrupar);
    opcoes->addStretch(1);
    BtnLimpar = core::CriaBotao(this, "BtnLimpar", "&Limpar", 10);
    BtnLimpar->setAutoDefault(false);
    opcoes->addWidget(BtnLimpar, 0, Qt::AlignBottom);
    v->insertLayout(2, opcoes);
    // The menu command shows what its report uses.
    for (QWidget* w : std::initializer_list<QWidget*>{TitSerie, DBSerie, PnProdutos, Resumo, Ordem, TitAgrupar, Agrupar,
                                                      SoPendencias})
        w->setVisible(false);

    // The period runs from the company's DT_ESCOLAR to today, with today taken from the server and
    // not from this machine. With no open company record or no valid date there, it starts today
    // as well.
    const QDate hoje = core::principal().fDataHoraServidor->pegaData();
    const QDate inicioAno = DM->Empr.active() ? DM->Empr[QStringLiteral("DT_ESCOLAR")].asDate() : QDate();
    EdtInicio->setText(formatShortDate(inicioAno.isValid() ? inicioAno : hoje));
    EdtFim->setText(formatShortDate(hoje));

    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    Liga(BtnPesq, [this] { BtnPesqClick(); });
    Liga(BtnEscola, [this] { escolheEscola(EdtEscola, this); });
    Liga(BtnEditora, [this] { escolheEditora(EdtEdit, this, "BtnEditoraClick"); });
    // Enter in any of the three product fields starts the same search as the button.
    for (QLineEdit* e : {EdtCod, EdtTit, EdtAutor})
        core::AoEnter(e, [this] { BtnPesqClick(); });
    connect(EdtEscola, &QLineEdit::textChanged, this, [this] { EdtEscolaChange(); });
    connect(EdtEdit, &QLineEdit::textChanged, this,
            [this] { LblEditora->setText(nomeEditora(EdtEdit->text(), QStringLiteral("Todos os fornecedores"))); });
    // Index 0 is the blank entry, which leaves the label empty.
    connect(EdtSecao, &QComboBox::currentIndexChanged, this,
            [this] { LblSecao->setText(EdtSecao->currentIndex() > 0 ? EdtSecao->currentText() : QString()); });
}

TFrmVendasEsc::~TFrmVendasEsc() = default;

// Refills the section list from the shared dataset. Clearing first keeps a second showing from
// doubling the entries. The name is what the user sees, and the code is stored as the item's data
// for criterios.
void TFrmVendasEsc::formShow()
{
    db::Query& secao = DM->Secao;
    if (!secao.active())
        secao.open();
    EdtSecao->clear();
    EdtSecao->addItem(QString());
    for (secao.first(); !secao.eof(); secao.next())
        EdtSecao->addItem(secao[QStringLiteral("NOME")].asString().trimmed(), secao[QStringLiteral("CODIGO")].asString().trimmed());
}

// Runs at each change of the school code, including while it is being typed. As long as no name is
// found, the grade list stays empty and disabled and no grades are queried.
void TFrmVendasEsc::EdtEscolaChange()
{
    const QString nome = nomeEscola(EdtEscola->text());
    LblEscola->setText(nome.isEmpty() ? QStringLiteral("Todas as escolas") : nome);
    DBSerie->clear();
    DBSerie->setEnabled(!nome.isEmpty());
    if (nome.isEmpty())
        return;
    // The blank first entry means no restriction by grade.
    DBSerie->addItem(QString());
    db::Query series(&DM->connection());
    series.setSql(QStringLiteral("select nome from series where instituicao = :escola order by nome"));
    series.setParam(QStringLiteral("escola"), EdtEscola->text().trimmed());
    series.open();
    for (series.first(); !series.eof(); series.next())
        DBSerie->addItem(series[QStringLiteral("nome")].asString().trimmed());
}

// Empties the school, grade, section and product criteria and the summary box. The period, the
// site and pendency boxes and both radio groups keep their state.
void TFrmVendasEsc::BtnLimparClick()
{
    for (QLineEdit* e : {EdtEscola, EdtEdit, EdtCod, EdtTit, EdtAutor})
        e->clear();
    DBSerie->clear();
    DBSerie->setEnabled(false);
    Resumo->setChecked(false);
    EdtSecao->setCurrentIndex(0);
    // Must come after the clearing above, because emptying EdtEdit fires the handler that writes
    // its own text into this label.
    LblEditora->setText(QStringLiteral("Todas as Editoras/Fabricantes"));
}

// Looks up a book by code, author and title and copies the one found into the three fields. If the
// search fails, the focus goes to the code and the fields stay as typed.
void TFrmVendasEsc::BtnPesqClick()
{
    if (!Bib::PesquisaLivros(EdtCod->text().trimmed(), EdtAutor->text().trimmed(), EdtTit->text().trimmed(), QString(),
                             false)) {
        EdtCod->setFocus();
        return;
    }
    // A single match is taken at once. With any other count the user picks from a list, and
    // leaving it without OK changes nothing.
    if (DM->qtlv[QStringLiteral("qtde")].asInteger() != 1) {
        catalog::TfrmPesqTit picker(QString(), this);
        if (ui::ui().runModal(picker) != ui::mrOk)
            return;
    }
    // Both ways rely on the chosen book being the current record of DM->PesqLv.
    db::Query& lv = DM->PesqLv;
    EdtCod->setText(lv[QStringLiteral("nbook")].asString());
    EdtAutor->setText(lv[QStringLiteral("author")].asString());
    EdtTit->setText(lv[QStringLiteral("title")].asString());
}

// Derived from the caption on each call and stored nowhere, so a changed LblProcesso changes the
// kind immediately.
TipoVendasEscola TFrmVendasEsc::tipo() const
{
    return TipoDoTitulo(LblProcesso->text());
}

// Shows the fields that apply to the current kind. The conditions for grade, products and section
// are repeated in criterios and must be changed in both places, or a hidden field would filter the
// report or a visible one would be ignored. Detalhado, for example, shows all three blocks plus
// the grouping and the pendency box.
void TFrmVendasEsc::MostraCriterios()
{
    const Tipo t = tipo();
    const bool serie = t == Tipo::Demonstrativo || t == Tipo::Alunos || t == Tipo::Detalhado || t == Tipo::Produtos;
    const bool produtos = t == Tipo::Alunos || t == Tipo::Detalhado || t == Tipo::Produtos;
    const bool secao = t == Tipo::Resumo || t == Tipo::Secao || t == Tipo::FaixaDesconto || produtos;
    // The same check box serves several purposes, so its caption follows the kind. Null means that
    // the kind has no use for it and the box is hidden.
    const char* resumo = t == Tipo::Auditoria                            ? "Mostrar só diferenças"
                         : t == Tipo::FaixaDesconto || t == Tipo::Detalhado ? "Relatório Resumido"
                         : t == Tipo::Demonstrativo || t == Tipo::Alunos    ? "Resumo por Série"
                         : t == Tipo::Produtos                              ? "Resumo por Editora"
                                                                            : nullptr;
    // The casts give the list a single element type; without them it could not be deduced.
    for (QWidget* w : {static_cast<QWidget*>(TitSerie), static_cast<QWidget*>(DBSerie)})
        w->setVisible(serie);
    for (QWidget* w : {static_cast<QWidget*>(TitSecao), static_cast<QWidget*>(EdtSecao), static_cast<QWidget*>(LblSecao)})
        w->setVisible(secao);
    PnProdutos->setVisible(produtos);
    Resumo->setVisible(resumo != nullptr);
    if (resumo)
        Resumo->setText(QString::fromUtf8(resumo));
    Ordem->setVisible(t == Tipo::Auditoria);
    for (QWidget* w : {static_cast<QWidget*>(TitAgrupar), static_cast<QWidget*>(Agrupar), static_cast<QWidget*>(SoPendencias)})
        w->setVisible(t == Tipo::Detalhado);
    // Detalhado also counts among the product kinds, so it is tested first to get its 340 instead
    // of 310.
    resize(width(), t == Tipo::Demonstrativo ? 230 : t == Tipo::Detalhado ? 340 : produtos ? 310 : 200);
}

// Reads the screen into the criteria of the query. The results of the date conversions are not
// checked here because CriaRelatorio has already tested both fields.
CriteriosVendasEscola TFrmVendasEsc::criterios() const
{
    const Tipo t = tipo();
    CriteriosVendasEscola c;
    Bib::TentaConverteData(EdtInicio->text(), &c.inicio);
    Bib::TentaConverteData(EdtFim->text(), &c.fim);
    c.escola = EdtEscola->text().trimmed();
    c.somenteSite = VendasSite->isChecked();
    // Only the criteria the kind shows apply.
    const bool usaSerie = t == Tipo::Demonstrativo || t == Tipo::Alunos || t == Tipo::Detalhado || t == Tipo::Produtos;
    const bool usaProdutos = t == Tipo::Alunos || t == Tipo::Detalhado || t == Tipo::Produtos;
    const bool usaSecao = t == Tipo::Resumo || t == Tipo::Secao || t == Tipo::FaixaDesconto || usaProdutos;
    // A disabled combo has no valid school behind it, so its text is not used.
    if (usaSerie && DBSerie->isEnabled())
        c.serie = DBSerie->currentText().trimmed();
    // The code stored with the entry and not the name shown; the blank entry has no data and gives
    // an empty text.
    if (usaSecao)
        c.secao = EdtSecao->currentData().toString();
    if (usaProdutos) {
        c.editora = EdtEdit->text().trimmed();
        c.produto = EdtCod->text().trimmed();
    }
    // Here the box restricts the audit to differences. For the other kinds it shapes the layout
    // instead, through resumido in opcoes.
    c.resumo = t == Tipo::Auditoria && Resumo->isChecked();
    c.ordem = CriteriosVendasEscola::Ordem(Ordem->currentIndex());
    c.porAlunos = t == Tipo::Detalhado && Agrupar->currentIndex() == 1;
    c.somentePendencias = t == Tipo::Detalhado && SoPendencias->isChecked();
    return c;
}

QString TFrmVendasEsc::periodo() const
{
    return EdtInicio->text().trimmed() + QStringLiteral(" a ") + EdtFim->text().trimmed();
}

// Derives the layout flags and title lines from the kind and the criteria. Vendas must already be
// open with records, because the freight is read from it.
OpcoesVendasEscola TFrmVendasEsc::opcoes(TipoVendasEscola t, const CriteriosVendasEscola& c)
{
    OpcoesVendasEscola o;
    // In the audit the box filters records, so it must not reach the form as a summary request.
    o.resumido = Resumo->isChecked() && t != Tipo::Auditoria;
    o.porAlunos = c.porAlunos;
    o.comSerie = !c.serie.isEmpty();
    o.porData = t == Tipo::Periodo;
    // The product report carries freight only when neither a publisher nor a product narrows it.
    o.comFrete = t == Tipo::Secao || t == Tipo::FaixaDesconto
                 || (t == Tipo::Produtos && c.editora.isEmpty() && c.produto.isEmpty());
    // The titles show the names from the labels, and each stays empty when its criterion is not
    // set.
    const QString escola = c.escola.isEmpty() ? QString() : QStringLiteral("Escola: ") + LblEscola->text();
    const QString serie = c.serie.isEmpty() ? QString() : QStringLiteral(" - Série: ") + c.serie;
    const QString secao = c.secao.isEmpty() ? QString() : LblSecao->text();
    const QString editora = c.editora.isEmpty() ? QString() : LblEditora->text();
    // Joins the parts that have a value, each behind its label. The labels open with two spaces as
    // separators, and the trim removes them when an earlier part is missing: with just a section
    // Livros the result is "Seção: Livros".
    const auto junta = [](std::initializer_list<std::pair<const char*, QString>> partes) {
        QString s;
        for (const auto& [rotulo, valor] : partes)
            if (!valor.isEmpty())
                s += QString::fromUtf8(rotulo) + valor;
        return s.trimmed();
    };
    const QString p = periodo();
    switch (t) {
    case Tipo::Resumo:
    case Tipo::Secao:
    case Tipo::FormaPagto:
    case Tipo::Periodo: {
        // Indexed by the kind less one, so Resumo, Secao, FormaPagto and Periodo must keep the
        // values 1 to 4 in that order.
        static const char* const titulos[] = {"Vendas por Escola - ", "Vendas nas Escolas por Seção - ",
                                              "Vendas nas Escolas por Formas de Pagto - ", "Vendas nas Escolas por Período - "};
        o.titulo = QStringList{QString::fromUtf8(titulos[int(t) - 1]) + p,
                               junta({{"", escola}, {"  Editora: ", editora}, {"  Seção: ", secao}})};
        break;
    }
    case Tipo::Auditoria:
        o.titulo = QStringList{QStringLiteral("Auditoria por Escola - ") + p + (c.resumo ? QStringLiteral(" - Diferenças") : QString()),
                               escola};
        break;
    case Tipo::FaixaDesconto:
        o.titulo = QStringList{QStringLiteral("Vendas nas Escolas por Faixa de Desconto: ") + p,
                               junta({{"", escola}, {"  Seção: ", secao}})};
        break;
    case Tipo::Demonstrativo: o.titulo = QStringList{QStringLiteral("Demonstrativo por Aluno: ") + p, escola + serie}; break;
    case Tipo::Alunos:
        // With a product chosen, the third line names the product in place of the publisher.
        o.titulo = QStringList{QStringLiteral("Vendas nas Escolas por Aluno: ") + p, escola + serie,
                               c.produto.isEmpty() ? junta({{"Seção: ", secao}, {"  Editora: ", editora}})
                                                   : junta({{"Seção: ", secao}, {"  Produto: ", EdtTit->text().trimmed()}})};
        break;
    case Tipo::Detalhado:
        o.titulo = QStringList{QStringLiteral("Detalhado por Escola: ") + p, escola + serie,
                               junta({{"Seção: ", secao}, {"  Editora: ", editora}})};
        break;
    case Tipo::Produtos:
        o.titulo = QStringList{QStringLiteral("Vendas nas Escolas por Produto: ") + p, escola + serie,
                               junta({{"Seção: ", secao}, {"  Editora: ", editora}})};
        break;
    case Tipo::Nenhum: break;
    }
    // The freight comes from the first record alone, so the dataset is moved there first.
    if (o.comFrete) {
        Vendas.first();
        o.frete = Vendas[QStringLiteral("frete")].asFloat();
    }
    return o;
}

// Validates, queries and builds the report, in that order. A null result means that no report was
// made: the kind is unknown, a date is invalid, a required school is missing or the query found
// nothing. In the last three cases the user has been told why.
std::unique_ptr<core::TFrmModRel> TFrmVendasEsc::CriaRelatorio()
{
    const Tipo t = tipo();
    if (t == Tipo::Nenhum)
        return nullptr;
    QDate data;
    // Stops at the first bad date and puts the focus on it.
    for (QLineEdit* e : {EdtInicio, EdtFim})
        if (!Bib::TentaConverteData(e->text(), &data)) {
            ui::showMessage(QStringLiteral("Data inválida"));
            e->setFocus();
            return nullptr;
        }
    const CriteriosVendasEscola c = criterios();
    // ExigeEscola decides from the kind and the criteria whether the report may run over all
    // schools.
    if (c.escola.isEmpty() && ExigeEscola(t, c)) {
        ui::showMessage(QStringLiteral("Selecione uma escola antes de continuar"));
        EdtEscola->setFocus();
        return nullptr;
    }
    core::Ampulheta ampulheta;
    AbreVendasEscola(Vendas, t, c);
    if (Vendas.isEmpty()) {
        // Switched off before the message, which would otherwise wait for the user with the
        // indicator still on.
        ampulheta.desliga();
        ui::showMessage(QStringLiteral("Não existem vendas com estes critérios"));
        return nullptr;
    }
    // Taken while Vendas is freshly opened, before the cases below read through it. The object
    // ends with this method, so the report forms have to copy what they need when printing.
    const OpcoesVendasEscola o = opcoes(t, c);
    // Periodo and FaixaDesconto first rework Vendas into a dataset of their own, Dias or FxDesc;
    // the other kinds print Vendas directly. Resumo, Secao and FormaPagto reach the default and
    // share one form.
    switch (t) {
    case Tipo::Periodo: AgrupaPorData(Vendas, Dias); return std::make_unique<TFrmRVdEsc>(Dias, o, this);
    case Tipo::Auditoria: return std::make_unique<TFrmRVdEscAud>(Vendas, o, this);
    case Tipo::FaixaDesconto: PreencheFxDesc(Vendas, FxDesc); return std::make_unique<TFrmRVdEscFxD>(FxDesc, o, this);
    case Tipo::Demonstrativo: return std::make_unique<TFrmRVdEscDemo>(Vendas, o, this);
    case Tipo::Alunos: return std::make_unique<TFrmRVdEscAl>(Vendas, o, this);
    case Tipo::Detalhado: return std::make_unique<TFrmRVdEscPend>(Vendas, o, this);
    case Tipo::Produtos: return std::make_unique<TFrmRVdEscProd>(Vendas, o, this);
    default: return std::make_unique<TFrmRVdEsc>(Vendas, o, this);
    }
}

void TFrmVendasEsc::BtnVisClick(QObject* Sender)
{
    // The report lives until the end of this statement, so MostraRelatorio must be finished with
    // it when it returns. Its second argument is true for the BtnVis button and false for BtnImp.
    MostraRelatorio(CriaRelatorio().get(), Sender == BtnVis);
}

// Registers one screen for all the report kinds; the preset of the menu command tells them apart.
void registraVendasEsc()
{
    core::registraTela(QStringLiteral("TFrmVendasEsc"), [](const core::PresetTela& preset) {
        TFrmVendasEsc f;
        // The command names the report by its title; the screen shows what that
        // report uses.
        const QVariant titulo = preset.valor(QStringLiteral("LblProcesso"), QStringLiteral("Caption"));
        if (titulo.isValid())
            f.LblProcesso->setText(titulo.toString());
        // Must follow the caption, from which the kind is read, and precede showModal, so that the
        // window opens with the right fields and height.
        f.MostraCriterios();
        f.showModal();
    });
}

} // namespace nvx::consignment
