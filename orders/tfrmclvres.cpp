/*
 * Builds a filter form for two reports on reserved products and passes the rows of the second one
 * on as items to order. The option group decides the path: BtnVisClick checks the input and calls
 * RelTipo0, which opens the query Reserva and reports from it, or RelTipo1, which copies computed
 * rows into the in-memory SemPed. BtnIncluirClick works from what RelTipo1 left in SemPed and
 * criteriosSemPed_, so that report has to be produced first. Both reports take their filter from
 * criterios(), which turns the widgets into plain values. The salesperson list also writes to
 * DM->AxLkp, a row shared through the data module.
 */
#include "orders/tfrmclvres.h"
#include "catalog/escolhafornecedor.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_sql.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "orders/camposrelatorio.h"
#include "orders/tfrmrlvres.h"
#include "orders/tfrmrsemped.h"
#include "parties/componentesficha.h"
#include "platform/base/formats.h"
#include "platform/ui/ui.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::orders {

using core::DM;
using db::FieldType;

namespace {

// Used for an empty code field and by BtnLimparClick. The constructor passes the same words as
// literals for the labels' first text, so a change of wording has to be made in both places.
const QString kTodasEditoras_clvres = QStringLiteral("Todas as editoras");
const QString kTodosClientes_clvres = QStringLiteral("Todos os clientes");
const QString kSemReservados_clvres = QStringLiteral("Não existem produtos reservados com estes critérios");

// Puts the label in `coluna` and the edit in the column after it, so each call takes two grid
// columns. A `largura` of 0 leaves the width to the layout.
QLineEdit* campoReservados(QWidget* pai, QGridLayout* g, const char* nome, const char* rotulo, int linha, int coluna,
                           int largura = 0)
{
    // The label is named "Tit" plus the field's name, for example TitEdtCod. The temporary
    // QByteArray lives until the end of this statement, so the pointer is good during the
    // CriaRotulo call.
    g->addWidget(core::CriaRotulo(pai, QByteArray(QByteArray("Tit") + nome).constData(), rotulo), linha, coluna);
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (largura > 0)
        e->setFixedWidth(largura);
    g->addWidget(e, linha, coluna + 1);
    return e;
}

// The name of the party of kind `tipo` for a code of six characters or more; `vazio`
// without a code, empty for a code of no single party.
QString nomeParteReservados(const QString& tipo, const QString& codigo, const QString& vazio)
{
    const QString c = codigo.trimmed();
    if (c.isEmpty())
        return vazio;
    // The text handlers call this on every change, so incomplete codes are kept from the lookup:
    // "12345" gives an empty name at once, "123456" goes to NomeCliforn.
    return c.size() >= 6 ? Bib::NomeCliforn(c, tipo) : QString();
}

} // namespace

// The order inside matters: the widgets exist before mostraTipo() and the handlers that use them,
// and the fields of SemPed are defined before RelTipo1 can create the data set.
TFrmCLvRes::TFrmCLvRes(QWidget* parent) : TFrmModFiltro(parent), Reserva(&DM->connection())
{
    setObjectName(QStringLiteral("FrmCLvRes"));
    setWindowTitle(QStringLiteral("Produtos Reservados"));
    LblProcesso->setText(windowTitle());
    // The cast is unchecked, so the base form must have given this widget a QVBoxLayout.
    auto* v = static_cast<QVBoxLayout*>(layout());
    auto* corpo = new QWidget(this);
    auto* cv = new QVBoxLayout(corpo);
    cv->setContentsMargins(0, 0, 0, 0);

    RgTipo = new core::GrupoRadio(corpo, "RgTipo", "Mostrar",
                                  {"Todos (reservas/orçamentos/filiais)", "Produtos sem Pedido ao Fornecedor"}, 0);
    cv->addWidget(RgTipo);

    Panel2 = new QFrame(corpo);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* p = new QGridLayout(Panel2);
    p->setContentsMargins(0, 0, 0, 0);
    dtInicio = campoReservados(Panel2, p, "dtInicio", "Período", 0, 0, 90);
    dtFim = campoReservados(Panel2, p, "dtFim", "até", 0, 2, 90);
    EdtCod = campoReservados(Panel2, p, "EdtCod", "#Livro/ISBN", 1, 0, 110);
    BtnPesq = core::CriaBotao(Panel2, "BtnPesq", "", 13, "Pesquisar");
    BtnPesq->setAutoDefault(false);
    p->addWidget(BtnPesq, 1, 2, Qt::AlignLeft);
    EdtTit = campoReservados(Panel2, p, "EdtTit", "Título", 2, 0);
    // campoReservados has already placed this edit in a single cell. A widget sits in a layout
    // once, so adding it again moves it, now spanning columns 1 to 4.
    p->addWidget(EdtTit, 2, 1, 1, 4);
    EdtAutor = campoReservados(Panel2, p, "EdtAutor", "Autor", 3, 0);
    p->addWidget(EdtAutor, 3, 1, 1, 4);
    p->setColumnStretch(4, 1);
    cv->addWidget(Panel2);

    auto* g = new QGridLayout;
    // A party's code, its picker and its name.
    const auto parte = [&](int linha, const char* campo, const char* rotulo, const char* botao, const char* atalho,
                           const char* dica, const char* nome, const char* vazio, QLineEdit*& codigo, QPushButton*& escolha,
                           QLabel*& rotuloNome) {
        // The last three parameters are references to the member pointers, so each call of the
        // lambda both creates the widgets and assigns the members that the handlers use later.
        codigo = campoReservados(corpo, g, campo, rotulo, linha, 0, 80);
        core::Maiusculas(codigo);
        escolha = core::CriaBotao(corpo, botao, atalho, 5, dica);
        escolha->setAutoDefault(false);
        g->addWidget(escolha, linha, 2);
        rotuloNome = core::CriaRotulo(corpo, nome, vazio);
        g->addWidget(rotuloNome, linha, 3);
    };
    parte(0, "EdtEdit", "Editora", "BtnEditora", "&E", "Selecione a editora", "LblEditora", "Todas as editoras", EdtEdit,
          BtnEditora, LblEditora);
    parte(1, "EdtCF", "Cliente", "BtnCF", "&C", "Selecione o cliente", "LblCF", "Todos os clientes", EdtCF, BtnCF, LblCF);
    g->addWidget(core::CriaRotulo(corpo, "TitVend", "Vendedor"), 2, 0);
    EdtVend = new QComboBox(corpo);
    EdtVend->setObjectName(QStringLiteral("EdtVend"));
    g->addWidget(EdtVend, 2, 1, 1, 2);
    LblVend = core::CriaRotulo(corpo, "LblVend");
    g->addWidget(LblVend, 2, 3);
    g->addWidget(core::CriaRotulo(corpo, "TitSecao", "Seção"), 3, 0);
    EdtSecao = new QComboBox(corpo);
    EdtSecao->setObjectName(QStringLiteral("EdtSecao"));
    g->addWidget(EdtSecao, 3, 1, 1, 3);
    g->setColumnStretch(3, 1);
    cv->addLayout(g);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    BtnIncluir = core::CriaBotao(corpo, "BtnIncluir", "&Inc Itens", 3, "Incluir itens sem pedido");
    BtnIncluir->setAutoDefault(false);
    BtnLimpar = core::CriaBotao(corpo, "BtnLimpar", "&Limpar", 10);
    BtnLimpar->setAutoDefault(false);
    botoes->addWidget(BtnIncluir);
    botoes->addWidget(BtnLimpar);
    cv->addLayout(botoes);
    // Index 0 puts the criteria above what the base form laid out, and stretch 1 gives them the
    // spare height.
    v->insertWidget(0, corpo, 1);

    // RelTipo1 fills these sixteen fields by position with appendRecord, so a field added, removed
    // or moved here needs the same change there. Strings get a size of 80, the other types 0.
    for (auto [nome, tipo] : {std::pair{"PUBLISHER", FieldType::String}, std::pair{"NOMEED", FieldType::String},
                              std::pair{"NBOOK", FieldType::String}, std::pair{"AUTHOR", FieldType::String},
                              std::pair{"TITLE", FieldType::String}, std::pair{"EDITION", FieldType::String},
                              std::pair{"CST", FieldType::String}, std::pair{"DISP", FieldType::Integer},
                              std::pair{"QTRES", FieldType::Integer}, std::pair{"QTZERO", FieldType::Integer},
                              std::pair{"QTABERTO", FieldType::Integer}, std::pair{"QTPEDIDO", FieldType::Integer},
                              std::pair{"QTPEDFIL", FieldType::Integer}, std::pair{"QTPED", FieldType::Integer},
                              std::pair{"PRECO", FieldType::Currency}, std::pair{"VALOR", FieldType::Currency}})
        SemPed.addField(QLatin1String(nome), tipo, tipo == FieldType::String ? 80 : 0);

    // The default period ends today and starts 30 days earlier: opened on 31 March, it runs from 1
    // March to 31 March.
    const QDate hoje = core::principal().fDataHoraServidor->pegaData();
    dtInicio->setText(formatShortDate(hoje.addDays(-30)));
    dtFim->setText(formatShortDate(hoje));
    // The click handler connected below does not run for the initial choice, so the panel and
    // BtnIncluir are set to match it here.
    mostraTipo();

    // The button passes itself as sender because BtnVisClick tells printing from viewing by that
    // pointer.
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    Liga(BtnIncluir, [this] { BtnIncluirClick(); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    Liga(BtnPesq, [this] { BtnPesqClick(); });
    for (QLineEdit* e : {EdtCod, EdtTit, EdtAutor})
        core::AoEnter(e, [this] { BtnPesqClick(); });
    connect(RgTipo->grupo(), &QButtonGroup::idClicked, this, [this] { mostraTipo(); });
    Liga(BtnEditora, [this] {
        const QString codigo = catalog::EscolheFornecedor(this);
        if (codigo.isEmpty())
            return;
        // Changing the text runs the textChanged handler below, which looks up the publisher's
        // name, so the label needs no assignment here.
        EdtEdit->setText(codigo);
        EdtEdit->setFocus();
    });
    Liga(BtnCF, [this] {
        const QVariantMap r = core::escolheEmTela(
            {QStringLiteral("TFrmCliforn"), {{QString(), QStringLiteral("AbIncluir"), false}}}, this, QStringLiteral("BtnCFClick"));
        if (r.isEmpty())
            return;
        // The code goes in before the name: setText runs the textChanged handler at once, and its
        // lookup would otherwise overwrite the name that came with the selection.
        EdtCF->setText(r.value(QStringLiteral("CODIGO")).toString());
        LblCF->setText(r.value(QStringLiteral("NOME")).toString());
        EdtCF->setFocus();
    });
    connect(EdtEdit, &QLineEdit::textChanged, this,
            [this](const QString& t) { LblEditora->setText(nomeParteReservados(QStringLiteral("F"), t, kTodasEditoras_clvres)); });
    connect(EdtCF, &QLineEdit::textChanged, this,
            [this](const QString& t) { LblCF->setText(nomeParteReservados(QStringLiteral("C"), t, kTodosClientes_clvres)); });
    // Also runs when formShow refills the list. The blank first item has no code, so adding it
    // writes a null VENDEDOR and leaves the cursor of DM->Vendedor alone.
    connect(EdtVend, &QComboBox::currentIndexChanged, this, [this] {
        const QString codigo = EdtVend->currentData().toString();
        if (DM->AxLkp.editing())
            DM->AxLkp[QStringLiteral("VENDEDOR")] = codigo.isEmpty() ? QVariant() : QVariant(codigo);
        QString nome;
        // The name is found by moving the cursor of the shared table, so other code must not count
        // on its current row after a selection.
        db::Query& vend = DM->Vendedor;
        if (!codigo.isEmpty() && vend.active() && vend.locate(QStringLiteral("CODIGO"), codigo))
            nome = vend[QStringLiteral("NOME")].asString().trimmed();
        LblVend->setText(nome);
    });
}

void TFrmCLvRes::formShow()
{
    // Called before the lists are filled because the selection handler writes VENDEDOR only while
    // AxLkp is in edit state.
    Bib::EditaAxLkp();
    const auto enche = [](QComboBox* lista, db::Query& tabela, bool mostraCodigo) {
        if (!tabela.active())
            tabela.open();
        // Emptied first, so that showing the form a second time does not double the entries. The
        // blank item that follows stands for no filter.
        lista->clear();
        lista->addItem(QString());
        for (tabela.first(); !tabela.eof(); tabela.next()) {
            const QString codigo = tabela[QStringLiteral("CODIGO")].asString().trimmed();
            // The trimmed code is stored as item data whichever text is shown, and criterios()
            // reads that data. Salespeople are listed by code, with the name in LblVend, and
            // sections by name.
            lista->addItem(mostraCodigo ? codigo : tabela[QStringLiteral("NOME")].asString().trimmed(), codigo);
        }
    };
    enche(EdtVend, DM->Vendedor, true);
    enche(EdtSecao, DM->Secao, false);
}

void TFrmCLvRes::formClose()
{
    // The rows do not outlive the form's closing, so including items after it is opened again
    // takes a new report.
    SemPed.close();
}

void TFrmCLvRes::mostraTipo()
{
    // Hiding Panel2 does not clear its fields. Their values return with the first option, and
    // criterios() has to leave them out for the second.
    const bool todos = RgTipo->currentIndex() == 0;
    Panel2->setVisible(todos);
    BtnIncluir->setEnabled(!todos);
}

CriteriosReservados TFrmCLvRes::criterios() const
{
    CriteriosReservados c;
    c.filial = core::principal().vFilial;
    c.editora = EdtEdit->text().trimmed();
    c.secao = EdtSecao->currentData().toString();
    // The second report is limited by branch, publisher and section. Returning here keeps the
    // other members at their defaults, so a period or title code left on the hidden panel has no
    // effect.
    if (RgTipo->currentIndex() != 0)
        return c;
    // The results are not tested here, so a caller must have checked both dates first, as
    // BtnVisClick does.
    Bib::TentaConverteData(dtInicio->text(), &c.inicio);
    Bib::TentaConverteData(dtFim->text(), &c.fim);
    c.nbook = EdtCod->text().trimmed();
    c.cliforn = EdtCF->text().trimmed();
    c.vendedor = EdtVend->currentData().toString();
    return c;
}

void TFrmCLvRes::BtnVisClick(QObject* Sender)
{
    const bool visualizar = Sender != BtnImp;
    if (RgTipo->currentIndex() == 0) {
        // The dates are checked for the first report alone, since the second does not use them and
        // could not show the user a hidden field to correct.
        for (QLineEdit* e : {dtInicio, dtFim})
            if (!Bib::TentaConverteData(e->text())) {
                ui::warning(QStringLiteral("Data inválida"));
                e->setFocus();
                return;
            }
    }
    core::Ampulheta ampulheta;
    // Closed before either report, so after a run of the first one, or one that finds nothing,
    // BtnIncluirClick has no older rows to include.
    SemPed.close();
    if (RgTipo->currentIndex() == 0)
        RelTipo0(visualizar);
    else
        RelTipo1(visualizar);
}

void TFrmCLvRes::RelTipo0(bool visualizar)
{
    const CriteriosReservados c = criterios();
    if (!AbreReservados(Reserva, c)) {
        ui::warning(kSemReservados_clvres);
        return;
    }
    QString tit = QStringLiteral("PRODUTOS RESERVADOS");
    // The title grows with the filters: publisher 000123 gives "PRODUTOS RESERVADOS 000123"
    // followed by the name in LblEditora, and a customer is appended in the same way.
    if (!c.editora.isEmpty())
        tit += QLatin1Char(' ') + c.editora + QLatin1Char(' ') + LblEditora->text();
    if (!c.cliforn.isEmpty())
        tit += QLatin1Char(' ') + c.cliforn + QLatin1Char(' ') + LblCF->text();
    TFrmRlvres r(Reserva, windowTitle(), tit, !c.cliforn.isEmpty(), this);
    if (visualizar)
        MostraRelatorio(r);
    else
        r.Imprime();
}

void TFrmCLvRes::RelTipo1(bool visualizar)
{
    const CriteriosReservados c = criterios();
    const QList<LinhaSemPedido> linhas = LeSemPedido(DM->connection(), c);
    if (linhas.isEmpty()) {
        ui::warning(kSemReservados_clvres);
        return;
    }
    SemPed.createDataSet();
    // Values follow the order of the addField calls. The last one is price times quantity to
    // order, 25.50 x 4 = 102.00, multiplied as Currency and converted to double afterwards.
    for (const LinhaSemPedido& l : linhas)
        SemPed.appendRecord({l.publisher, l.nomeEditora, l.nbook, l.author, l.title, l.edition, l.cst, l.disp, l.qtres,
                             l.qtzero, l.qtaberto, l.qtpedido, l.qtpedfil, l.qtped, l.preco.toDouble(),
                             (l.preco * qint64(l.qtped)).toDouble()});
    SemPed.first();
    // Kept with the rows because the user may change the widgets before pressing BtnIncluir, and
    // the inclusion must use the criteria the report was made with.
    criteriosSemPed_ = c;
    QString tit = QStringLiteral("Produtos Reservados sem Pedido ao Fornecedor");
    if (!c.editora.isEmpty())
        tit += QStringLiteral(": ") + c.editora + QLatin1Char(' ') + LblEditora->text().trimmed();
    TFrmRSemPed r(SemPed, windowTitle(), tit, this);
    if (visualizar)
        MostraRelatorio(r);
    else
        r.Imprime();
}

void TFrmCLvRes::BtnIncluirClick()
{
    if (!SemPed.active() || SemPed.isEmpty()) {
        ui::warning(QStringLiteral("Visualize o relatório antes de incluir os itens"));
        return;
    }
    if (ui::ui().message(QStringLiteral("Atenção!"),
                         QStringLiteral("Você irá incluir os itens do relatório em Itens sem pedido. Continuar?"),
                         ui::Icon::Question, ui::Yes | ui::No)
        != ui::Yes)
        return;
    // Product and reported quantity are copied out, so IncluiSemPedido can compare them with the
    // situation at the moment of inclusion, which may have changed since the report.
    QList<std::pair<QString, int>> relatorio;
    for (SemPed.first(); !SemPed.eof(); SemPed.next())
        relatorio.append({SemPed[QStringLiteral("NBOOK")].asString(), SemPed[QStringLiteral("QTPED")].asInteger()});
    // Declared outside the block so that the Ampulheta is gone before the result message opens.
    ResultadoInclusao r;
    {
        core::Ampulheta ampulheta;
        r = IncluiSemPedido(DM->connection(), criteriosSemPed_, relatorio);
    }
    // Closing the rows stops a second click from including them again: it meets the empty check at
    // the top and asks for a new report.
    SemPed.close();
    QString texto = QStringLiteral("Itens incluídos em Itens sem pedido: %1").arg(r.incluidos);
    if (r.cobertos > 0)
        texto += QStringLiteral("\rProdutos não incluídos, já cobertos por estoque ou pedidos desde o relatório: %1").arg(r.cobertos);
    ui::showMessage(texto);
}

void TFrmCLvRes::BtnLimparClick()
{
    for (QLineEdit* e : {EdtCod, EdtAutor, EdtTit, EdtEdit})
        e->clear();
    // Selecting index 0 emits no signal when it is already current, so the scratch row and the
    // label are reset explicitly below. The same holds for clearing an empty EdtEdit and its
    // label.
    EdtVend->setCurrentIndex(0);
    if (DM->AxLkp.editing())
        DM->AxLkp[QStringLiteral("VENDEDOR")] = QVariant();
    LblVend->clear();
    LblEditora->setText(kTodasEditoras_clvres);
}

void TFrmCLvRes::BtnPesqClick()
{
    // A false result puts the cursor back in the code field for another try.
    if (!parties::PesquisaProdutoFicha(EdtCod, EdtAutor, EdtTit, this))
        EdtCod->setFocus();
}

} // namespace nvx::orders
