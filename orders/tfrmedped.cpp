/*
 * Lists the orders of one kind (quotes, reservations, supplier or branch orders) and starts the
 * work on the selected one. The kind comes from contexto().Op, which modoDoCodigo translates again
 * on each call, so a change of that shared value changes how the form behaves. The constructor
 * builds all criteria and columns, and formShow then hides or reveals them for the kind at hand.
 * Filtrar is the path from the criteria to an open query, and the buttons, the Enter key and
 * mostraPedido go through it. PedVenda and BtnImpClick hand the order to other screens and
 * afterwards reload the list on the same number.
 */
#include "orders/tfrmedped.h"
#include "orders/tfrmimpxls.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_sql.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telapendente.h"
#include "core/forms/telas.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "core/bib/bib_produtos.h"
#include "orders/estornosinal.h"
#include "orders/filtropedidos.h"
#include "orders/operacaovenda.h"
#include "orders/tfrmatorc.h"
#include "orders/vendadireta.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "sales/pedido/telapedido.h"
#include "sales/pedido/utilpedidos.h"
#include "platform/base/utf8.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace nvx::orders {

using nvx::core::contexto;
using nvx::core::DM;

namespace {

// The positions must match ColunaPedidos and the headings in montaGrade. VisNome and VisDocto are
// not columns of the query but fields calculated for each row.
const char* const kPorPosicao[] = {"nped", "nsite", "VisNome", "estado", "dtped", "vlped", "fpg", "env", "vendedor",
                                   "VisDocto"};
// The values are column indexes of the grid, so ColDocto is 9, the place of "VisDocto" above.
// Inserting a name in one list alone would hide or resize the wrong column.
enum ColunaPedidos { ColNped, ColSite, ColNome, ColUF, ColData, ColValor, ColPG, ColST, ColVendedor, ColDocto };

// The urgent headers (PRIORI 1) in red, every other row in black.
class DelegatePrioridade : public QStyledItemDelegate {
public:
    // Keeps a reference, so the query must outlive the delegate.
    DelegatePrioridade(db::Query& pedidos, QObject* pai) : QStyledItemDelegate(pai), pedidos_(pedidos) {}

protected:
    void initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(opcao, index);
        // A closed query, or one without this field, makes no row urgent, so painting works before
        // the first filter too.
        const db::Field* f = pedidos_.active() ? pedidos_.findField(QStringLiteral("priori")) : nullptr;
        // The view's row is used directly as the query's row, which holds as long as no sorting
        // proxy stands between them. valueAt takes the row as an argument, so painting need not
        // move the query's cursor.
        const bool urgente = f && index.row() < pedidos_.rowCount()
                             && db::Field::toInt(pedidos_.valueAt(index.row(), f->index())) == 1;
        const QColor cor = urgente ? QColor(Qt::red) : QColor(Qt::black);
        opcao->palette.setColor(QPalette::Text, cor);
        // An urgent row stays red when selected, while the others keep the highlight colour of the
        // current palette.
        opcao->palette.setColor(QPalette::HighlightedText, urgente ? cor : opcao->palette.color(QPalette::HighlightedText));
    }

private:
    db::Query& pedidos_;
};

QLineEdit* campoTexto(QWidget* pai, const char* nome, int largura, const char* dica)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setFixedWidth(largura);
    e->setToolTip(u8(dica));
    return e;
}

// What each kind of order is worked with: its operation code (the first letter of
// the operation, "X" for branch orders), item table, party label and help context.
struct ModoLista {
    QString codigo;
    const char* tabela;
    const char* parte;
    int ajuda;
};

ModoLista modoDoCodigo(const QString& op)
{
    // "Ped Filial" is tested as a whole because its first letter would make it a supplier order.
    // Otherwise the letter decides: "Reserva" gives R, and a letter not handled below falls
    // through to the quote settings while keeping its own code.
    const QString codigo = op == QLatin1String("Ped Filial") ? QStringLiteral("X") : op.left(1).toUpper();
    if (codigo == QLatin1String("R"))
        return {codigo, "Reserva", "Cliente", 1051};
    if (codigo == QLatin1String("P"))
        return {codigo, "Pedfor", "Fornec", 2072};
    if (codigo == QLatin1String("X"))
        return {codigo, "Pedfil", "Filial", 1051};
    return {codigo, "Orc", "Cliente", 1060};
}

QDate dataServidor()
{
    return Bib::DataHoraServidor().date();
}

} // namespace

// The base form receives the query it will own. Pedidos() relies on it being a db::Query when it
// casts the table back.
TFrmEdPed::TFrmEdPed(QWidget* parent) : TFrmManPageControl(std::make_unique<db::Query>(&DM->connection()), parent)
{
    setObjectName(QStringLiteral("FrmEdPed"));
    setWindowTitle(u8("Orçamentos/Pedidos"));
    resize(860, 560);
    LbPesquisa->setText(u8("Nº Ped:"));
    EdtPesquisa->setToolTip(u8("Digite o número do pedido"));
    montaCriterios();
    montaGrade();
    const QDate hoje = dataServidor();
    // The default period covers the last 15 days: on 20 March it starts on 5 March.
    dtInicio->setText(hoje.addDays(-15).toString(QStringLiteral("dd/MM/yyyy")));
    dtFim->setText(hoje.toString(QStringLiteral("dd/MM/yyyy")));
    ordem_ = QStringLiteral("nped");
    // "&Incluir" empties the item buffer first; the product search calls Incluir itself.
    disconnect(BtnIncluir, &QAbstractButton::clicked, nullptr, nullptr);
    // Connected after the disconnect above, which dropped every receiver of this signal. In the
    // other order this handler would be lost as well.
    Liga(BtnIncluir, [this] { BtnIncluirClick(); });
    nvx::core::LISTA_IMAGENS(this);
}

TFrmEdPed::~TFrmEdPed() = default;

void TFrmEdPed::montaCriterios()
{
    auto* acoes = new QFrame(TbsLista);
    acoes->setObjectName(QStringLiteral("PnlAcoes"));
    auto* la = new QHBoxLayout(acoes);
    la->setContentsMargins(4, 0, 4, 0);
    BtnCopiar = nvx::core::CriaBotao(acoes, "BtnCopiar", "&Copiar", 3, "Copia o pedido/orçamento selecionado");
    BtnPedido = nvx::core::CriaBotao(acoes, "BtnPedido", "&Pedido", 9, "Resultado do Orçamento/Pedido");
    BtnVenda = nvx::core::CriaBotao(acoes, "BtnVenda", "Ve&nda", 9, "Venda da reserva");
    BtnPagto = nvx::core::CriaBotao(acoes, "BtnPagto", "Pa&gto", 9, "Pagamento antecipado do orçamento");
    BtnImportar = nvx::core::CriaBotao(acoes, "BtnImportar", "I&mportar", 3, "Importa planilha de orçamento");
    for (QPushButton* b : {BtnCopiar, BtnPedido, BtnVenda, BtnPagto, BtnImportar})
        la->addWidget(b);
    la->addStretch();
    // These start hidden, and formShow reveals those that suit the kind of order and the user's
    // rights.
    BtnPedido->hide();
    BtnVenda->hide();
    BtnPagto->hide();
    BtnImportar->hide();

    auto* c = new QFrame(TbsLista);
    c->setObjectName(QStringLiteral("PnlCriterios"));
    auto* g = new QGridLayout(c);
    g->setContentsMargins(4, 2, 4, 2);
    LblSite = nvx::core::CriaRotulo(c, "LblSite", "Ped Site:");
    g->addWidget(LblSite, 0, 0);
    EdtSite = campoTexto(c, "EdtSite", 80, "Digite o número do pedido do site");
    g->addWidget(EdtSite, 0, 1);
    // The search kinds; "Escola" and "Aluno" belong to the quote mode only.
    RGPesq = new nvx::core::GrupoRadio(c, "RGPesq", "Pesquisar por", {"Nome", "Código", "CPF/CNPJ", "Escola", "Aluno"}, 0);
    RGPesq->setToolTip(u8("Selecione Codigo, Nome ou CPF"));
    // Buttons 3 and 4 are the school and student searches. The button index is cast to
    // TipoPesquisa elsewhere, so the captions must stay in the order of that enum.
    RGPesq->botao(3)->hide();
    RGPesq->botao(4)->hide();
    g->addWidget(RGPesq, 0, 2, 1, 4);
    EdtNome = campoTexto(c, "EdtNome", 260, "Digite o texto da pesquisa");
    nvx::core::Maiusculas(EdtNome);
    g->addWidget(EdtNome, 1, 2, 1, 2);
    EdtEscola = campoTexto(c, "EdtEscola", 80, "Digite o código da Escola");
    EdtEscola->setMaxLength(8);
    g->addWidget(EdtEscola, 1, 4);
    BtnEscola = nvx::core::CriaBotao(c, "BtnEscola", "&E", 0, "Selecione o código da Escola");
    g->addWidget(BtnEscola, 1, 5);
    LblEscola = nvx::core::CriaRotulo(c, "LblEscola", "Todas as Escolas");
    g->addWidget(LblEscola, 1, 6);
    Lblnvfair = nvx::core::CriaRotulo(c, "Lblnvfair", "#nvfair");
    g->addWidget(Lblnvfair, 1, 7);
    nnvfair = campoTexto(c, "nnvfair", 70, "Digite o número do pedido do evento");
    g->addWidget(nnvfair, 1, 8);
    // The casts give the list one element type, since a braced list of different pointer types
    // cannot be deduced. RGPesqChange shows these widgets when a search by school or student is
    // chosen.
    for (QWidget* w : {static_cast<QWidget*>(EdtEscola), static_cast<QWidget*>(BtnEscola),
                       static_cast<QWidget*>(LblEscola), static_cast<QWidget*>(Lblnvfair), static_cast<QWidget*>(nnvfair)})
        w->hide();

    g->addWidget(nvx::core::CriaRotulo(c, "LblPeriodo", "Período:"), 2, 0);
    dtInicio = campoTexto(c, "dtInicio", 80, "Data inicial");
    g->addWidget(dtInicio, 2, 1);
    dtFim = campoTexto(c, "dtFim", 80, "Data final");
    g->addWidget(dtFim, 2, 2);
    g->addWidget(nvx::core::CriaRotulo(c, "LblVendedor", "Vendedor:"), 2, 3);
    DBVendedor = new QComboBox(c);
    DBVendedor->setObjectName(QStringLiteral("DBVendedor"));
    DBVendedor->setToolTip(u8("Selecione o vendedor"));
    g->addWidget(DBVendedor, 2, 4, 1, 2);
    // Read once at construction, so contexto().Op must already be set when the form is created.
    const bool reserva = contexto().Op == QLatin1String("Reserva");
    // Reservations have no "Pedidos" status.
    RGMostrar = reserva ? new nvx::core::GrupoRadio(c, "RGMostrar", "Mostrar",
                                                    {"Todos", "Abertos", "Enviados", "Finalizados"}, 0)
                        : new nvx::core::GrupoRadio(c, "RGMostrar", "Mostrar",
                                                    {"Todos", "Abertos", "Enviados", "Pedidos", "Finalizados"}, 0);
    // The two versions number their options differently: index 3 is "Finalizados" for reservations
    // and "Pedidos" otherwise. That is why Filtrar passes the caption and not the index.
    g->addWidget(RGMostrar, 3, 0, 1, 6);
    BtnFiltrar = nvx::core::CriaBotao(c, "BtnFiltrar", "&Filtrar", 5, "Filtra os pedidos pelos critérios");
    g->addWidget(BtnFiltrar, 3, 6);
    BtnLimpar = nvx::core::CriaBotao(c, "BtnLimpar", "&Limpar", 10, "Limpa os critérios");
    g->addWidget(BtnLimpar, 3, 7);
    g->setColumnStretch(9, 1);
    // The scratch text of a cancellation reason and of payment notes.
    Memo1 = new QPlainTextEdit(c);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->hide();

    if (auto* l = qobject_cast<QBoxLayout*>(TbsLista->layout())) {
        l->insertWidget(1, acoes);
        l->insertWidget(2, c);
    }

    // This button passes "Geral", while the Enter key and the reloads pass "Rotina". Filtrar hands
    // the difference on as c.geral.
    Liga(BtnFiltrar, [this] { Filtrar(QStringLiteral("Geral")); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    Liga(BtnEscola, [this] { BtnEscolaClick(); });
    Liga(BtnCopiar, [this] { Copiar(); });
    Liga(BtnPedido, [this] { PedVenda(); });
    Liga(BtnVenda, [this] { BtnImpClick(); });
    Liga(BtnPagto, [this] { BtnSinalClick(); });
    Liga(BtnImportar, [this] { BtnImportarClick(); });
    // textChanged also fires for changes made in code: clear() in RGPesqChange reaches
    // EdtNomeChange, and setText in BtnEscolaClick reaches EdtEscolaChange.
    connect(EdtNome, &QLineEdit::textChanged, this, [this] { nvx::core::Protegido([this] { EdtNomeChange(); }); });
    connect(EdtEscola, &QLineEdit::textChanged, this, [this] { nvx::core::Protegido([this] { EdtEscolaChange(); }); });
    connect(RGPesq->grupo(), &QButtonGroup::idClicked, this, [this] { nvx::core::Protegido([this] { RGPesqChange(); }); });
    // Also runs while formShow fills the list, and writes only if the scratch row is in edit
    // state.
    connect(DBVendedor, &QComboBox::currentIndexChanged, this, [this] {
        if (DM->AxLkp.editing())
            DM->AxLkp[QStringLiteral("VENDEDOR")] = DBVendedor->currentData().toString();
    });
    // These three edits get the Enter key through eventFilter, whereas EdtPesquisa has its own key
    // handler.
    for (QLineEdit* e : {EdtSite, EdtNome, nnvfair})
        e->installEventFilter(this);
}

void TFrmEdPed::montaGrade()
{
    QStringList campos;
    for (const char* c : kPorPosicao)
        campos << QString::fromLatin1(c);
    // Headings are matched to the fields by position, in the order of kPorPosicao.
    Modelo()->setColumns(campos, {u8("Nº Ped"), QStringLiteral("Site"), QStringLiteral("Nome"), QStringLiteral("UF "),
                                  QStringLiteral("Data"), QStringLiteral("Valor"), QStringLiteral("PG"),
                                  QStringLiteral("ST"), QStringLiteral("Vendedor"), QStringLiteral("Nr Docto")});
    Pedidos().addCalcField(QStringLiteral("VisNome"), db::FieldType::String, 120);
    // The payment document of a web-shop order, a card number masked.
    Pedidos().addCalcField(QStringLiteral("VisDocto"), db::FieldType::String, 19);
    // VisNome() reads from Pedidos() instead of `ds`. Both are the same query here, so it sees the
    // row being calculated.
    Pedidos().onCalcFields = [this](db::DataSet& ds) {
        ds[QStringLiteral("VisNome")] = VisNome();
        ds[QStringLiteral("VisDocto")] = MascaraDocumento(ds[QStringLiteral("ndocto")].asString());
    };
    // A view does not take ownership of its delegate, so the grid is also given as parent and
    // deletes it.
    GrdManutencao->setItemDelegate(new DelegatePrioridade(Pedidos(), GrdManutencao));
    // Hidden by default. formShow shows the payment column for all quotes and the other three for
    // web-shop quotes.
    for (int col : {ColSite, ColUF, ColPG, ColDocto})
        GrdManutencao->setColumnHidden(col, true);
}

db::Query& TFrmEdPed::Pedidos() const
{
    // Valid because the constructor handed the base form a db::Query. Giving it another data set
    // type would make this cast undefined.
    return static_cast<db::Query&>(*Tabela());
}

QString TFrmEdPed::VisNome() const
{
    db::Query& p = Pedidos();
    const QString nome = p[QStringLiteral("nome")].asString();
    // A quote for a student shows customer, student and grade joined as "nome / alnome / alserie".
    // The operation is tested first, so the student fields are not read for other kinds of order.
    if (OperacaoCodigo() == QLatin1String("O") && p[QStringLiteral("aluno")].asInteger() > 0)
        return nome + QStringLiteral(" / ") + p[QStringLiteral("alnome")].asString() + QStringLiteral(" / ")
               + p[QStringLiteral("alserie")].asString();
    return nome;
}

QString TFrmEdPed::OperacaoCodigo() const
{
    // Worked out from the context on each call and not stored, so the answer follows any change of
    // contexto().Op while the form is open.
    return modoDoCodigo(contexto().Op).codigo;
}

QString TFrmEdPed::TabelaItens() const
{
    return QString::fromLatin1(modoDoCodigo(contexto().Op).tabela);
}

QString TFrmEdPed::RotuloParte() const
{
    return QString::fromLatin1(modoDoCodigo(contexto().Op).parte);
}

int TFrmEdPed::ContextoAjuda() const
{
    return modoDoCodigo(contexto().Op).ajuda;
}

bool TFrmEdPed::ModoSite() const
{
    // The title is what marks the web-shop mode, so the opener must set it before the form is
    // shown. For quotes in that mode formShow leaves the title as it is, and later calls still
    // recognise it.
    return windowTitle().startsWith(QLatin1String("Site"));
}

void TFrmEdPed::formShow()
{
    TFrmManPageControl::formShow();
    // Done before the salesperson list is filled, since its change handler writes only while AxLkp
    // is in edit state.
    Bib::EditaAxLkp();
    const QString op = OperacaoCodigo();
    // Read into a local before the title is replaced further down, because the title is the source
    // of this answer.
    const bool site = ModoSite();
    const bool vcli = nvx::core::DireitoUsuario("VCLI");
    if (op == QLatin1String("R")) {
        setWindowTitle(QStringLiteral("Cadastro de Reservas"));
        BtnVenda->setVisible(vcli);
    }
    if (op == QLatin1String("O") && !site) {
        BtnPedido->setVisible(vcli);
        BtnPagto->setVisible(vcli);
        BtnImportar->show();
    }
    // Supplier and branch orders are listed without a salesperson, so the list, its label and the
    // column go, and the name column gains 120 pixels.
    if (op == QLatin1String("P") || op == QLatin1String("X")) {
        DBVendedor->hide();
        findChild<QLabel*>(QStringLiteral("LblVendedor"))->hide();
        GrdManutencao->setColumnHidden(ColVendedor, true);
        GrdManutencao->setColumnWidth(ColNome, GrdManutencao->columnWidth(ColNome) + 120);
    } else {
        db::Query& v = DM->Vendedor;
        if (!v.active())
            v.open();
        // The blank entry takes index 0 and means no restriction, so the real salespeople start at
        // 1.
        DBVendedor->addItem(QString(), QString());
        for (v.first(); !v.eof(); v.next()) {
            const QString codigo = v[QStringLiteral("CODIGO")].asString().trimmed();
            DBVendedor->addItem(codigo + QStringLiteral(" - ") + v[QStringLiteral("NOME")].asString().trimmed(), codigo);
        }
        // The login name is the salesperson's code (VENDEDOR.CODIGO, what CTRPED.VENDEDOR
        // holds): a salesperson sees his own orders first.
        const QString usuario = nvx::core::principal().vUsuario.trimmed();
        // MatchFixedString compares without regard to case, so a login typed in another case still
        // finds its code. A login that is empty or no salesperson's gives -1.
        const int i = usuario.isEmpty() ? -1 : DBVendedor->findData(usuario, Qt::UserRole, Qt::MatchFixedString);
        // Above 0 means a real salesperson was found. The list is then filtered at once, while for
        // other users it stays empty until they ask for it.
        if (!site && i > 0) {
            DBVendedor->setCurrentIndex(i);
            Filtrar(QStringLiteral("Rotina"));
        }
    }
    if (op == QLatin1String("O")) {
        GrdManutencao->setColumnHidden(ColPG, false);
        RGPesq->botao(3)->show();
        RGPesq->botao(4)->show();
        RGPesq->setToolTip(QStringLiteral("Selecione Codigo, Nome, CPF, Escola ou Aluno"));
        if (!site) {
            setWindowTitle(u8("Orçamentos ao Cliente"));
        } else {
            // Web-shop quotes cannot be added, altered, deleted or viewed from here. They are
            // worked through BtnPedido or a double click, and the list is loaded straight away.
            for (QToolButton* b : {BtnIncluir, BtnAlterar, BtnExcluir, BtnVisualizar})
                b->hide();
            BtnPedido->show();
            GrdManutencao->setColumnHidden(ColSite, false);
            GrdManutencao->setColumnHidden(ColUF, false);
            GrdManutencao->setColumnHidden(ColDocto, false);
            Filtrar(QStringLiteral("Rotina"));
        }
    }
    if (op == QLatin1String("P"))
        setWindowTitle(QStringLiteral("Pedidos ao Fornecedor"));
    else if (op == QLatin1String("X"))
        setWindowTitle(QStringLiteral("Pedidos a Filial"));
    // The web order number is a criterion of the web-shop mode alone. Elsewhere the field is
    // hidden and stays blank, which Filtrar accepts.
    if (site) {
        EdtSite->setFocus();
    } else {
        EdtSite->hide();
        LblSite->hide();
    }
    FormActivate();
}

void TFrmEdPed::FormActivate()
{
    setProperty("HelpContext", ContextoAjuda());
}

void TFrmEdPed::formClose()
{
    // The order number is shared through the context, so it is cleared here and not left for
    // whatever runs after this form.
    contexto().vNPED = 0;
    // The criteria's scratch row is never stored.
    if (DM->AxLkp.editing())
        DM->AxLkp.cancel();
    TFrmManPageControl::formClose();
}

void TFrmEdPed::Filtrar(const QString& Origem)
{
    // All checks come before the query is touched, so invalid input leaves the present list as it
    // was, with the focus on the field to correct.
    QDate inicio, fim;
    if (!Bib::TentaConverteData(dtInicio->text(), &inicio)) {
        nvx::ui::showMessage(u8("Data inválida"));
        dtInicio->setFocus();
        return;
    }
    if (!Bib::TentaConverteData(dtFim->text(), &fim)) {
        nvx::ui::showMessage(u8("Data inválida"));
        dtFim->setFocus();
        return;
    }
    // An event order number is accepted only together with a school.
    if (!nnvfair->text().trimmed().isEmpty() && EdtEscola->text().trimmed().isEmpty()) {
        nvx::ui::showMessage(QStringLiteral("Digite/Selecione a escola para filtrar"));
        EdtEscola->setFocus();
        return;
    }
    // A blank number is no criterion and passes. Text that is not a whole number is stopped before
    // it can reach the query.
    for (QLineEdit* e : {EdtPesquisa, EdtSite, nnvfair})
        if (!e->text().trimmed().isEmpty() && !NumeroInteiro(e->text())) {
            nvx::ui::showMessage(u8("Número inválido"));
            e->setFocus();
            return;
        }
    CriteriosPedidos c;
    c.op = OperacaoCodigo();
    c.filial = nvx::core::principal().vFilial;
    c.geral = Origem == QLatin1String("Geral");
    c.site = ModoSite();
    c.nped = EdtPesquisa->text();
    c.nsite = EdtSite->text();
    c.nnvfair = nnvfair->text();
    // With no button chosen the index may be negative, so it is raised to 0, the search by name.
    c.tipo = static_cast<TipoPesquisa>(std::max(0, RGPesq->currentIndex()));
    c.texto = EdtNome->text();
    // For a student the number comes from the last selection and not from the edit. While none has
    // been made it is 0, and the next statement empties the criterion so that student 0 is not
    // searched for.
    c.escola = c.tipo == TipoPesquisa::Aluno ? QString::number(alunoEscolhido_) : EdtEscola->text();
    if (c.tipo == TipoPesquisa::Aluno && alunoEscolhido_ == 0)
        c.escola.clear();
    c.inicio = inicio;
    c.fim = fim;
    c.status = RGMostrar->currentText();
    // isHidden() tells whether the list itself was hidden. isVisible() would also be false while
    // the form is not on screen yet, and formShow may filter at that moment.
    c.vendedor = DBVendedor->isHidden() ? QString() : DBVendedor->currentData().toString();
    c.ordem = ordem_;
    const ConsultaPedidos consulta = MontaConsultaPedidos(c);
    nvx::core::Ampulheta ampulheta;
    db::Query& p = Pedidos();
    p.close();
    // Drops the local sort by name that EdtNomeChange may have set. The new statement carries its
    // order through c.ordem, so an index left over would override it.
    p.setIndexFieldNames(QString());
    p.setSql(consulta.sql);
    for (auto it = consulta.params.cbegin(); it != consulta.params.cend(); ++it)
        p.setParam(it.key(), it.value());
    p.open();
}

void TFrmEdPed::EdtPesquisaKeyPress(QChar& Key)
{
    if (Key == QChar(13)) {
        // The character is replaced by 0 before filtering, so the caller gets back a null key in
        // place of Enter.
        Key = QChar(0);
        Filtrar(QStringLiteral("Rotina"));
    }
}

bool TFrmEdPed::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == EdtSite || watched == EdtNome || watched == nnvfair)) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            nvx::core::Protegido([this] { Filtrar(QStringLiteral("Rotina")); });
            // Returning true ends the key here, so Enter does not travel on to the form after the
            // filter has run. The main and the keypad key are both handled.
            return true;
        }
    }
    return TFrmManPageControl::eventFilter(watched, event);
}

void TFrmEdPed::EdtNomeChange()
{
    const QString texto = EdtNome->text();
    db::Query& p = Pedidos();
    // From two letters on, typing searches the open list without a new query: "SI" sorts by name
    // and goes to the first name that starts so. ordem_ also makes the next Filtrar order by name.
    if (texto.size() >= 2 && p.active()) {
        ordem_ = QStringLiteral("nome");
        p.setIndexFieldNames(QStringLiteral("nome"));
        db::LocateOptions o;
        o.partialKey = true;
        o.caseInsensitive = true;
        p.locate(QStringLiteral("nome"), texto, o);
    } else {
        // With a shorter text or a closed query the next Filtrar goes back to order by number. The
        // rows on screen keep their present order until then.
        ordem_ = QStringLiteral("nped");
    }
}

void TFrmEdPed::RGPesqChange()
{
    // Emptied first, so that a field about to be hidden does not go on filtering. The label texts
    // are set further down because clearing EdtEscola in a school search runs EdtEscolaChange,
    // which blanks the label.
    EdtNome->clear();
    EdtEscola->clear();
    nnvfair->clear();
    alunoEscolhido_ = 0;
    const auto tipo = static_cast<TipoPesquisa>(RGPesq->currentIndex());
    const bool escola = tipo == TipoPesquisa::Escola;
    // Schools and students share the same edit, button and label, so this is true for both. The
    // event number belongs to schools alone.
    const bool codigo = escola || tipo == TipoPesquisa::Aluno;
    EdtNome->setVisible(!codigo);
    EdtEscola->setVisible(codigo);
    BtnEscola->setVisible(codigo);
    LblEscola->setVisible(codigo);
    nnvfair->setVisible(escola);
    Lblnvfair->setVisible(escola);
    // A school code can be typed, but a student comes from the picker, because Filtrar reads
    // alunoEscolhido_ and would ignore typed text.
    EdtEscola->setEnabled(escola);
    if (escola) {
        EdtEscola->setToolTip(u8("Digite o código da Escola"));
        BtnEscola->setToolTip(u8("Selecione o código da Escola"));
        LblEscola->setText(QStringLiteral("Todas as Escolas"));
    } else if (codigo) {
        EdtEscola->setToolTip(u8("Digite o código do aluno"));
        BtnEscola->setToolTip(u8("Selecione o código do aluno"));
        LblEscola->setText(QStringLiteral("Todos os alunos"));
    }
}

void TFrmEdPed::EdtEscolaChange()
{
    // For a student the edit holds a record number and not a party code, and BtnEscolaClick sets
    // the label itself.
    if (static_cast<TipoPesquisa>(RGPesq->currentIndex()) != TipoPesquisa::Escola)
        return;
    const QString codigo = EdtEscola->text().trimmed();
    // Codes under six characters are not looked up. The name is read from the shared DM->CF, and
    // only after AbreCliforn has reported success; otherwise the label is left empty.
    LblEscola->setText(codigo.size() >= 6 && Bib::AbreCliforn(QStringLiteral("C"), codigo)
                           ? DM->CF[QStringLiteral("NOME")].asString()
                           : QString());
}

void TFrmEdPed::BtnEscolaClick()
{
    const auto tipo = static_cast<TipoPesquisa>(RGPesq->currentIndex());
    if (tipo == TipoPesquisa::Escola) {
        QString codigo, nome;
        if (nvx::core::escolheNoCadastro(QStringLiteral("Cadastro de Escolas"),
                                         QStringLiteral("select codigo, nome from cliforn where tipo='C' and "
                                                        "tipo_cli='I' order by nome"),
                                         codigo, nome, this)) {
            // The text goes in before the label, since setText runs EdtEscolaChange at once and
            // that handler writes the label too.
            EdtEscola->setText(codigo.trimmed());
            LblEscola->setText(nome);
        }
    } else if (tipo == TipoPesquisa::Aluno) {
        const QVariantMap a = nvx::core::escolheEmTela({QStringLiteral("TFrmAlunos"), {}}, this,
                                                       QStringLiteral("BtnEscolaClick"));
        if (!a.isEmpty()) {
            // This member is what the filter uses, and the edit only displays it. An empty map
            // means that nothing was chosen and keeps the earlier student.
            alunoEscolhido_ = a.value(QStringLiteral("NREG")).toInt();
            EdtEscola->setText(QString::number(alunoEscolhido_));
            LblEscola->setText(a.value(QStringLiteral("NOME")).toString());
        }
    }
}

void TFrmEdPed::BtnLimparClick()
{
    for (QLineEdit* e : {EdtPesquisa, EdtNome, EdtEscola, nnvfair})
        e->clear();
    RGPesq->setCurrentIndex(0);
    // Called by hand because it is connected to clicks on the buttons, and the line above changes
    // the choice from code. It also hides the school and student fields again.
    RGPesqChange();
    // The list has no entries for supplier and branch orders, where -1 is the valid index for no
    // selection.
    DBVendedor->setCurrentIndex(DBVendedor->count() > 0 ? 0 : -1);
    Pedidos().close();
}

void TFrmEdPed::GrdManutencaoDblClick()
{
    db::Query& p = Pedidos();
    if (ModoSite()) {
        // Web-shop quotes have no alteration here, so a double click opens the result screen.
        PedVenda();
    } else if (!BtnAlterar->isHidden()) {
        if (!p.active() || p.isEmpty())
            return;
        // A quote whose `env` is filled in has left the open state and goes to the result screen.
        // An open quote, and an order of any other kind, goes to alteration.
        if (OperacaoCodigo() == QLatin1String("O") && !p[QStringLiteral("env")].asString().trimmed().isEmpty())
            PedVenda();
        else
            Alterar();
    } else {
        TFrmManPageControl::GrdManutencaoDblClick();
    }
}

void TFrmEdPed::PedVenda()
{
    db::Query& p = Pedidos();
    if (!p.active() || p.isEmpty())
        return;
    // Copied now because mostraPedido closes and reopens the query at the end.
    const int nped = p[QStringLiteral("nped")].asInteger();
    db::Connection& c = DM->connection();
    {
        // The header is read afresh by number and not taken from the list, whose rows may be
        // older. The block ends this query before the result screen opens.
        db::Query h(&c);
        h.setSql(QStringLiteral("select nsite, env, travapr, vlped, vloutros, vlacess from ctrped where nped=:nped"));
        h.setParam(QStringLiteral("nped"), nped);
        h.open();
        if (h.isEmpty())
            return;
        // An open quote is worth its items at today's prices (when the user takes them).
        if (h[QStringLiteral("nsite")].asInteger() < 1 && h[QStringLiteral("env")].asString().trimmed().isEmpty()
            && !h[QStringLiteral("travapr")].asBoolean()) {
            // The total is items plus the two extra amounts: items at 100.00 with 10.00 and 5.00
            // give 115.00. A stored 110.00 is then replaced, while an equal value causes no
            // update.
            const Currency valor = Bib::ChecaPrecoLista(nped, QStringLiteral("Checar")) + h[QStringLiteral("vloutros")].asCurrency()
                                   + h[QStringLiteral("vlacess")].asCurrency();
            if (valor != h[QStringLiteral("vlped")].asCurrency())
                c.exec(QStringLiteral("update ctrped set vlped=? where nped=?"), {valor.toDouble(), nped});
        }
    }
    // The result screen returns the amount to give back to the customer; zero skips the whole
    // credit step.
    const Currency estorno = AbreResultadoOrcamento(nped, this);
    if (estorno > Currency()) {
        // Taken from the list while its cursor is still on this order, before the reload.
        const PedidoEstorno e{nped, p[QStringLiteral("ndocto")].asString(), p[QStringLiteral("fpg")].asString(),
                              p[QStringLiteral("cliforn")].asString()};
        Currency dado;
        try {
            // The credit is committed only if EstornoParcial returns normally. An exception skips
            // the commit and sets `dado` back to zero, so the notice below cannot announce a
            // credit that was not given.
            db::Transaction t(c);
            dado = EstornoParcial(e, estorno);
            t.commit();
        } catch (const std::exception& erro) {
            nvx::ui::error(u8("Não foi possível conceder o crédito do sinal ao cliente:\n") + QString::fromUtf8(erro.what()));
            dado = Currency();
        }
        if (dado > Currency()) {
            Memo1->setPlainText(u8("Estorno Ref Canc Parcial Orçamento ") + QString::number(nped));
            nvx::ui::warning(AvisoEstorno(dado), QStringLiteral("Atenção!"));
        }
    }
    // Set before the reload because Filtrar reads the kind of order from the context, and the list
    // must show quotes whatever value stands there after the result screen.
    contexto().Op = u8("Orçamento");
    mostraPedido(nped);
    if (DM->AuxPed.active())
        DM->AuxPed.createDataSet();
}

void TFrmEdPed::BtnImpClick()
{
    db::Query& p = Pedidos();
    if (!p.active() || p.isEmpty())
        return;
    const QString env = p[QStringLiteral("env")].asString().trimmed();
    // An order with `env` F or C is refused before any sale state is set up.
    if (env == QLatin1String("F") || env == QLatin1String("C")) {
        nvx::ui::showMessage(u8("Pedido finalizado. Não é possível efetuar venda"));
        return;
    }
    if (p[QStringLiteral("nsite")].asInteger() > 0) {
        nvx::ui::showMessage(u8("Orçamentos vindos do Site não podem ser transformados em Venda Direta"));
        return;
    }
    const int nped = p[QStringLiteral("nped")].asInteger();
    // Read before the operation becomes the sale's.
    const QString vOp = OperacaoCodigo();
    // Declared outside the block because it outlives the sale: the screen and OperacaoVenda are
    // destroyed at the closing brace, and the origin order is closed and the list reloaded after
    // that.
    bool vendido = false;
    {
        OperacaoVenda venda;
        std::unique_ptr<sales::TelaPedido> tela = sales::CriaTelaPedido(this);
        if (!tela)
            return;
        tela->vDtEmissao = Bib::DataHoraServidor().date();
        tela->vCF = p[QStringLiteral("cliforn")].asString();
        // The header must be loaded before the next steps, which change one of its fields and set
        // up the screen from it. A return from here on leaves `vendido` false, so the origin order
        // is not closed.
        if (!sales::CarregaAuxCtr(sales::TabelaPedido::CTRPED, nped, sales::FinalidadeCarga::EdPed))
            return;
        sales::GravaCampoAuxCtr(QStringLiteral("OP"), QStringLiteral("2"), QStringLiteral("T"));
        tela->ConfiguraTela();
        if (!tela->SelecionaCli(QStringLiteral("CHECAR")))
            return;
        tela->DBFpgChange();
        // The item buffer is created anew right before IncluiVenda fills it, so no items of
        // earlier work enter this sale.
        DM->AuxPed.createDataSet();
        // Zero means that no item of the order went into the sale, and the screen is then not
        // opened at all.
        if (IncluiVenda(vOp, QStringLiteral("Normal"), nped) == 0) {
            nvx::ui::error(u8("Nenhum ítem foi incluido para faturamento."));
            return;
        }
        // For this one base code the payment form is blanked before the screen opens. The row must
        // be in edit state to accept the value, hence the inner test.
        if (Bib::CodigoBase() == QLatin1String("3127") && DM->AxLkp.active()) {
            if (!DM->AxLkp.editing())
                DM->AxLkp.edit();
            DM->AxLkp[QStringLiteral("FPG")] = QString();
        }
        // Comes after the items are in the buffer, since totals shown earlier would not include
        // them.
        tela->MostraTotais();
        if (QWidget* b = tela->componente(QStringLiteral("BtnGravar")))
            b->setEnabled(true);
        tela->executa();
        // Asked while the screen still exists, because it is destroyed at the end of the block.
        vendido = VendaGravada(*tela);
    }
    if (vendido) {
        try {
            // The sale is already recorded here, so a failure to close the origin order is
            // reported without stopping, and the list is reloaded either way.
            FechaOrigemVenda(vOp, nped);
        } catch (const std::exception& e) {
            nvx::ui::error(QString::fromUtf8(e.what()));
        }
        mostraPedido(nped);
    }
}

void TFrmEdPed::BtnImportarClick()
{
    TFrmImpXLS f(this);
    // A form closed without recording a quote leaves the list and the criteria untouched.
    f.showModal();
    if (!f.OrcGravado)
        return;
    // The list on the one quote just recorded, opened for alteration.
    EdtPesquisa->setText(QString::number(nvx::core::contexto().vNPED));
    // The filter has to run first: it reads the number just put in EdtPesquisa, and Alterar then
    // works on the list's current row.
    Filtrar(QStringLiteral("Rotina"));
    Alterar();
}

void TFrmEdPed::mostraPedido(int nped)
{
    // `nped` is passed by value, so it survives the closing of the query in Filtrar. If Filtrar
    // stops at an invalid criterion, the query may still be closed, which the test below allows
    // for.
    Filtrar(QStringLiteral("Rotina"));
    db::Query& p = Pedidos();
    if (p.active())
        p.locate(QStringLiteral("nped"), nped);
}

} // namespace nvx::orders
