/*
 * Shows the result of a quote in a modal window and carries it from quote to order: rows are
 * marked, recorded, followed up, invoiced or given up. AbreResultadoOrcamento reads the stored
 * header, fills the screen's fields and runs it; formShow then loads the rows into resultado_,
 * which the grid model reads in place. The button handlers write to the database first, then
 * change the rows and counters of resultado_ and redraw. modoPedido_ separates the quote, where
 * rows are marked, from the order, where they are invoiced or not served. formClose hands the
 * final counters and payment fields to the closing update, so handlers must keep them current.
 */
#include "orders/tfrmatorc.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/forms/glifos.h"
#include "core/forms/gruporadio.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_numeros.h"
#include "core/principal/sinalorc.h"
#include "core/sistema/principal.h"
#include "orders/filtropedidos.h"
#include "orders/gravaresultado.h"
#include "orders/operacaovenda.h"
#include "orders/vendadireta.h"
#include "sales/pedido/telapedido.h"
#include "sales/pedido/utilpedidos.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "orders/naoatendido.h"
#include "orders/camposrelatorio.h"
#include "orders/orcamentomini.h"
#include "orders/tfrmratorc.h"
#include "core/impressao/visualizadortexto.h"
#include "core/bib/bib_formato.h"
#include "core/bib/bib_produtos.h"
#include "mail/tfrmemail.h"
#include "orders/tfrmnaoatend.h"
#include "orders/cabecalhoorcamento.h"
#include "catalog/tfrmfichalv.h"
#include "core/forms/telas.h"

#include <QAbstractTableModel>
#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::orders {

using nvx::core::DM;

// The result list as the grid shows it: the rows of the current view, in order.
class ModeloResultado : public QAbstractTableModel {
public:
    // The values are the model's column numbers, so their order is the order on screen. The
    // captions in headerData follow it one by one, and the right alignment in data() relies on Qtd
    // to PrUnit standing together. NumColunas must stay last, since it serves as the column count.
    enum Coluna { Marca, Livro, Titulo, Editora, Qtd, Fat, Disp, PrUnit, St, NumColunas };

    // Keeps a reference to the result list instead of a copy, so a changed row shows at the next
    // repaint. The list must outlive the model; here both belong to the screen.
    explicit ModeloResultado(ResultadoOrcamento& r, QObject* pai) : QAbstractTableModel(pai), r_(r) {}

    // Replaces the set of rows shown. `linhas` holds indexes into PED in display order: {4, 0}
    // shows PED[4] on the first grid row and PED[0] on the second. A reset makes the grid drop its
    // current row, which is why mostraLista selects one again afterwards.
    void mostra(const std::vector<int>& linhas)
    {
        beginResetModel();
        linhas_ = linhas;
        endResetModel();
    }
    // Takes a grid row, not an index into PED. It only asks for a repaint, because data() reads
    // the values straight from the result list; the caller must have changed the item already.
    void linhaMudou(int linha)
    {
        Q_EMIT dataChanged(index(linha, 0), index(linha, NumColunas - 1));
    }
    // The index into the result list of a grid row; -1 when none.
    int item(int linha) const { return linha >= 0 && linha < int(linhas_.size()) ? linhas_[size_t(linha)] : -1; }

    // A valid parent means a child level, which a flat table does not have, so Qt expects zero
    // there. columnCount follows the same rule.
    int rowCount(const QModelIndex& p = QModelIndex()) const override { return p.isValid() ? 0 : int(linhas_.size()); }
    int columnCount(const QModelIndex& p = QModelIndex()) const override { return p.isValid() ? 0 : NumColunas; }

    QVariant headerData(int secao, Qt::Orientation o, int papel) const override
    {
        // One caption per value of Coluna, in the same order. A new column needs its caption at
        // the same position, or the titles shift against the data.
        static const char* const titulos[] = {"Marca", "#Livro", "Título", "Editora", "Qtde", "Fat", "Disp", "Pr Unit", "St"};
        if (o == Qt::Horizontal && papel == Qt::DisplayRole && secao >= 0 && secao < NumColunas)
            return u8(titulos[secao]);
        return QAbstractTableModel::headerData(secao, o, papel);
    }

    QVariant data(const QModelIndex& i, int papel) const override
    {
        // The grid row is translated to its position in PED first; a row outside the current view
        // gives -1 and an empty cell instead of an access outside the list.
        const int k = item(i.row());
        if (k < 0)
            return QVariant();
        const ItemResultado& it = r_.PED[size_t(k)];
        // The mark is drawn as a picture when ENV is set. The column has no text, as Marca falls
        // to the default case of the switch below.
        if (papel == Qt::DecorationRole && i.column() == Marca)
            return it.ENV ? QVariant(nvx::core::ImagemSN(0)) : QVariant();
        // A range test on the column number: it covers Qtd, Fat, Disp and PrUnit only while these
        // four stay adjacent in Coluna.
        if (papel == Qt::TextAlignmentRole && i.column() >= Qtd && i.column() <= PrUnit)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (papel != Qt::DisplayRole)
            return QVariant();
        switch (i.column()) {
        case Livro:
            return it.NBOOK;
        case Titulo:
            return it.DESCRICAO;
        case Editora:
            return it.SHORTN;
        case Qtd:
            return it.QTDE;
        case Fat:
            return it.QTBAIXA;
        case Disp:
            return it.QTDISP;
        case PrUnit:
            return formatMoney(it.PRUNIT.toDouble());
        case St:
            return it.BX;
        default:
            return QVariant();
        }
    }

private:
    ResultadoOrcamento& r_;
    // Indexes into r_.PED, one per grid row. They hold only while PED keeps its order and size;
    // after a change of either, mostra must be called again.
    std::vector<int> linhas_;
};

namespace {

QString quantidade(int q)
{
    return formatNumber(q, 0);
}

QString valor(Currency v)
{
    return formatMoney(v.toDouble(), 2);
}

// Blank parts are dropped and the others trimmed, so a missing field leaves no double space: {"RUA
// A", " ", "SP "} gives "RUA A SP".
QString juntaComBrancos(const QStringList& partes)
{
    QStringList r;
    for (const QString& p : partes)
        if (!p.trimmed().isEmpty())
            r << p.trimmed();
    return r.join(QLatin1Char(' '));
}

} // namespace

// Builds the widgets and keeps its own copy of the header, which later handlers update. No rows
// are loaded here: the order number, customer and freight are assigned by the caller after
// construction, and formShow reads them.
TFrmAtOrc::TFrmAtOrc(const CabecalhoOrcamento& cabecalho, QWidget* parent) : TFrmBase(parent), cab_(cabecalho)
{
    setObjectName(QStringLiteral("FrmAtOrc"));
    setWindowTitle(u8("Resultado de Orçamento/Licitação"));
    setToolTip(u8("Acompanhamento de Orçamento/Pedido"));
    monta();
    nvx::core::LISTA_IMAGENS(this);
    // A quote that did not come from the site has no NSITE, so the site panel goes and the grid
    // gets a fixed height. This comes before the window size is computed, because a hidden panel
    // no longer counts in the layout's size hint.
    if (cab_.NSITE < 1) {
        PainelSite->hide();
        DBGrid1->setFixedHeight(225);
    }
    VlEstornoParcial = Currency();
    // A fixed window with the system menu and nothing else on its title.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(sizeHint().expandedTo(QSize(780, 600)));
}

TFrmAtOrc::~TFrmAtOrc() = default;

// Creates the widgets in the state for a quote and connects them at the end. ModoPedido and
// ConfiguraTelaPedido later switch that state to an order, so a widget added here may need its
// place in those two as well.
void TFrmAtOrc::monta()
{
    auto* raiz = new QVBoxLayout(this);
    auto* cab = new QFrame(this);
    cab->setObjectName(QStringLiteral("PainelCab"));
    auto* gc = new QGridLayout(cab);
    NomeCliente = nvx::core::CriaRotulo(cab, "NomeCliente");
    EndCliente = nvx::core::CriaRotulo(cab, "EndCliente");
    Contato = nvx::core::CriaRotulo(cab, "Contato");
    NOrc = nvx::core::CriaRotulo(cab, "NOrc");
    LblEntregaT = nvx::core::CriaRotulo(cab, "LblEntregaT", "Entrega:");
    LblEntrega = nvx::core::CriaRotulo(cab, "LblEntrega");
    LblDtAutoriza = nvx::core::CriaRotulo(cab, "LblDtAutoriza");
    nnvfair = nvx::core::CriaRotulo(cab, "nnvfair");
    nnvfair->hide();
    gc->addWidget(NomeCliente, 0, 0, 1, 2);
    gc->addWidget(NOrc, 0, 2);
    gc->addWidget(EndCliente, 1, 0, 1, 2);
    gc->addWidget(LblDtAutoriza, 1, 2);
    gc->addWidget(Contato, 2, 0, 1, 2);
    gc->addWidget(nnvfair, 2, 2);
    gc->addWidget(LblEntregaT, 3, 0);
    gc->addWidget(LblEntrega, 3, 1, 1, 2);
    gc->setColumnStretch(1, 1);
    raiz->addWidget(cab);

    PainelSite = new QFrame(this);
    PainelSite->setObjectName(QStringLiteral("PainelSite"));
    auto* gs = new QGridLayout(PainelSite);
    // Each site field takes two grid columns, caption and value: logical column 3 puts its caption
    // in grid column 6 and its value in 7.
    const auto campoSite = [&](const char* titulo, const char* nome, int linha, int coluna) {
        gs->addWidget(new QLabel(u8(titulo), PainelSite), linha, coluna * 2);
        QLabel* l = nvx::core::CriaRotulo(PainelSite, nome);
        gs->addWidget(l, linha, coluna * 2 + 1);
        return l;
    };
    NSITE = campoSite("Ped Site:", "NSITE", 0, 0);
    FPG = campoSite("Pagto:", "FPG", 0, 1);
    NDOCTO = campoSite("Nr Docto:", "NDOCTO", 0, 2);
    COMPL = campoSite("Compl:", "COMPL", 0, 3);
    VALIDADE = campoSite("Val:", "VALIDADE", 1, 0);
    STATUS = campoSite("Status:", "STATUS", 1, 1);
    AUTORIZACAO = campoSite("Autoriz:", "AUTORIZACAO", 1, 2);
    Transp = campoSite("Transp:", "Transp", 1, 3);
    raiz->addWidget(PainelSite);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setToolTip(u8("Clique 2 vezes ou tecle ENTER para Marcar/Desmarcar o ítem selecionado"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The model is tied to resultado_ while that is still empty; formShow fills the list and
    // mostraLista then tells the model which rows to show.
    modelo_ = new ModeloResultado(resultado_, DBGrid1);
    DBGrid1->setModel(modelo_);
    // The invoiced quantity means nothing for a quote, so the column stays hidden until
    // ConfiguraTelaPedido shows it and hides the mark column instead.
    DBGrid1->setColumnHidden(ModeloResultado::Fat, true);
    DBGrid1->setColumnWidth(ModeloResultado::Titulo, 300);
    DBGrid1->installEventFilter(this);
    raiz->addWidget(DBGrid1, 1);

    auto* pe = new QFrame(this);
    pe->setObjectName(QStringLiteral("PainelTotais"));
    auto* gp = new QGridLayout(pe);
    // Caption in the given column, value in the next. The money labels of the four state counters
    // are placed separately in column 4, beside their counts.
    const auto contador = [&](const char* titulo, const char* nome, int linha, int coluna) {
        gp->addWidget(new QLabel(u8(titulo), pe), linha, coluna);
        QLabel* l = nvx::core::CriaRotulo(pe, nome);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        gp->addWidget(l, linha, coluna + 1);
        return l;
    };
    Total = contador("Total:", "Total", 0, 0);
    Qtde = contador("Qtde:", "Qtde", 1, 0);
    Vendido = contador("Faturado:", "Vendido", 0, 2);
    VlVendido = nvx::core::CriaRotulo(pe, "VlVendido");
    gp->addWidget(VlVendido, 0, 4);
    Faturar = contador("A faturar:", "Faturar", 1, 2);
    VlFaturar = nvx::core::CriaRotulo(pe, "VlFaturar");
    gp->addWidget(VlFaturar, 1, 4);
    Res = contador("Res/Ped:", "Res", 2, 2);
    VlRes = nvx::core::CriaRotulo(pe, "VlRes");
    gp->addWidget(VlRes, 2, 4);
    Nat = contador("Não Atend", "Nat", 3, 2);
    VlNat = nvx::core::CriaRotulo(pe, "VlNat");
    gp->addWidget(VlNat, 3, 4);
    Frete = contador("Frete:", "Frete", 2, 0);
    vlAcess = contador("Outros:", "vlAcess", 3, 0);
    LblSinalT = nvx::core::CriaRotulo(pe, "LblSinalT", "Sinal:");
    LblSinal = nvx::core::CriaRotulo(pe, "LblSinal");
    LblFpgT = nvx::core::CriaRotulo(pe, "LblFpgT", "Forma Pg:");
    LblFpg = nvx::core::CriaRotulo(pe, "LblFpg");
    gp->addWidget(LblSinalT, 4, 0);
    gp->addWidget(LblSinal, 4, 1);
    gp->addWidget(LblFpgT, 4, 2);
    gp->addWidget(LblFpg, 4, 3);
    // Deposit and payment form stay hidden until there is something to show: MostraSinal shows
    // them for a stored order, passaAModoPedido for one just recorded.
    for (QLabel* l : {LblSinalT, LblSinal, LblFpgT, LblFpg})
        l->hide();
    Lblvis = nvx::core::CriaRotulo(pe, "Lblvis", "Visualizar:");
    gp->addWidget(Lblvis, 0, 5);
    // The position of each caption is used as a number: it is cast to VisaoResultado to choose the
    // rows and indexes the two text tables of sufixoVisao. Reordering or inserting a caption means
    // changing those as well.
    VisAtOrc = new nvx::core::GrupoRadio(pe, "VisAtOrc", "",
                                         {"Todos", "Res/Pedido", "A faturar", "Faturado", "Não Atendido"}, 0);
    gp->addWidget(VisAtOrc, 1, 5, 3, 1);
    gp->addWidget(nvx::core::CriaRotulo(pe, "LblObs", "Obs:"), 0, 6);
    Memo1 = new QPlainTextEdit(pe);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setToolTip(u8("Digite as observações do orçamento/pedido"));
    gp->addWidget(Memo1, 1, 6, 4, 1);
    raiz->addWidget(pe);

    auto* barra = new QFrame(this);
    barra->setObjectName(QStringLiteral("PainelBotoes"));
    auto* lb = new QHBoxLayout(barra);
    const auto botao = [&](const char* nome, const char* texto, int tag, const char* dica) {
        QPushButton* b = nvx::core::CriaBotao(barra, nome, texto, tag, dica);
        lb->addWidget(b);
        return b;
    };
    BtnMTodos = botao("BtnMTodos", "&Marca todos", 9, "Marca/Desmarca todos os livros");
    BtnGravar = botao("BtnGravar", "&Gravar", 9, "Gravar o resultado do orçamento");
    BtnFat = botao("BtnFat", "&Faturar", 9, "Fatura itens em estoque");
    BtnNat = botao("BtnNat", "&Não Atend", 1, "Baixa o produto como Não Atendido");
    BtnImp = botao("BtnImp", "&Imprimir", 7, "Imprime posição atual do orçamento");
    BtnFuraFila = botao("BtnFuraFila", "&Furar Fila", 5,
                        "Recalcula o estoque disponível para faturamento, ignorando a fila.");
    BtnEmail = botao("BtnEmail", "&Email", 0, "Envia Email");
    BtnFichaLv = botao("BtnFichaLv", "&Histórico", 4, "Histórico do Produto");
    BtnCF = botao("BtnCF", "&Cliente", 3, "Seleciona/Inclui Cliente");
    BtnFrete = botao("BtnFrete", "&Frete", 3, "Inclui Frete no Orçamento");
    BtnSair = botao("BtnSair", "&Sair", 2, "Sai da rotina");
    raiz->addWidget(barra);

    // Quote mode.
    BtnGravar->setEnabled(false);
    BtnFat->setEnabled(false);
    BtnNat->setEnabled(false);
    BtnImp->setEnabled(false);
    BtnFuraFila->hide();
    Lblvis->setEnabled(false);
    VisAtOrc->setEnabled(false);
    BtnFrete->setEnabled(false);

    Liga(BtnMTodos, [this] { BtnMTodosClick(); });
    Liga(BtnFuraFila, [this] { BtnFuraFilaClick(); });
    Liga(BtnGravar, [this] { BtnGravarClick(); });
    Liga(BtnFat, [this] { BtnFatClick(); });
    Liga(BtnNat, [this] { BtnNatClick(); });
    Liga(BtnImp, [this] { BtnImpClick(); });
    Liga(BtnEmail, [this] { BtnEmailClick(); });
    Liga(BtnFichaLv, [this] { BtnFichaLvClick(); });
    Liga(BtnCF, [this] { BtnCFClick(); });
    Liga(BtnFrete, [this] { BtnFreteClick(); });
    // The notes are saved when the memo loses focus, which eventFilter catches; there is no button
    // for them.
    Memo1->installEventFilter(this);
    Liga(BtnSair, [this] { setModalResult(nvx::ui::mrCancel); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { nvx::core::Protegido([this] { Marcar(); }); });
    connect(VisAtOrc->grupo(), &QButtonGroup::idClicked, this, [this] { nvx::core::Protegido([this] { VisAtOrcClick(); }); });
}

// Switches the widgets from quote to order. It runs before the window opens for a stored order and
// again from BtnGravarClick's path after recording. vTipoEnv must be set beforehand, since it
// decides whether rows may be marked as not served: with "P" they may, with "F" or "C" the button
// stays off. BtnFat is left to ConfiguraTelaPedido, which needs the counters.
void TFrmAtOrc::ModoPedido(const QString& titulo)
{
    modoPedido_ = true;
    setWindowTitle(titulo);
    BtnMTodos->setEnabled(false);
    BtnMTodos->hide();
    BtnGravar->hide();
    BtnNat->setEnabled(vTipoEnv == QLatin1String("P"));
    BtnImp->setEnabled(true);
    BtnFuraFila->show();
    BtnFuraFila->setEnabled(nvx::core::DireitoUsuario("ADMIN"));
    Lblvis->setEnabled(true);
    VisAtOrc->setEnabled(true);
}

// The amount is stored even when it is zero, but then vParc and vFPG stay as they were. Printing
// and e-mail take a filled vFPG as the sign that there is a payment line to show.
void TFrmAtOrc::MostraSinal(Currency sinal)
{
    vSinal = sinal;
    if (sinal.raw() == 0)
        return;
    vParc = cab_.PARC;
    vFPG = cab_.FPG;
    LblSinal->setText(valor(vSinal));
    LblFpg->setText(QString::number(vParc) + QLatin1Char(' ') + vFPG);
    for (QLabel* l : {LblSinalT, LblSinal, LblFpgT, LblFpg})
        l->show();
}

// Runs with the caller's fields already set. The header comes first, then the rows are loaded,
// then the buttons and totals are derived from the counters that the load produced; moving the
// load further down would leave them showing empty counters.
void TFrmAtOrc::formShow()
{
    nvx::core::Ampulheta ampulheta;
    mostraCabecalho();
    // The notes as the memo shows them: leaving it untouched writes nothing.
    obsMostrada_ = Memo1->toPlainText();
    resultado_.MostraPedido(vNPed, modoPedido_, vTipoEnv, cab_.DTAUTORIZA, vFrete, vAcess);
    // An order gets its columns and the invoice button set up. For a quote, recording is offered
    // from the start when some quantity is already marked.
    if (modoPedido_)
        ConfiguraTelaPedido();
    else
        BtnGravar->setEnabled(resultado_.C.Qtde > 0);
    mostraLista(resultado_.Ordem);
    MostraTotais();
    if (cab_.NSITE > 0)
        mostraSite();
    LblDtAutoriza->setText(cab_.DTAUTORIZA.isValid()
                               ? QStringLiteral("Dt Pedido: ") + formatShortDate(cab_.DTAUTORIZA.date())
                               : QString());
    // Items that could not be listed are named after the screen is filled, so the user can tell
    // why rows are missing.
    if (!resultado_.Ausentes.isEmpty())
        nvx::ui::warning(u8("Produtos do orçamento que não estão mais cadastrados e não foram listados: ")
                         + resultado_.Ausentes.join(QStringLiteral(", ")));
}

void TFrmAtOrc::mostraCabecalho()
{
    // For a quote made for a student the delivery caption changes to "Aluno:" and the text is
    // built as name / school / grade, for example "ANA / COLEGIO X / 5". AchaAluno leaves the
    // student as the current record of DM->Alunos, which the next lines read.
    if (cab_.ALUNO > 0 && Bib::AchaAluno(vCF, cab_.ALUNO)) {
        LblEntregaT->setText(QStringLiteral("Aluno:"));
        db::Query& a = DM->Alunos;
        LblEntrega->setText(a[QStringLiteral("NOME")].asString().trimmed() + QStringLiteral(" / ")
                            + Bib::BuscaNomeCliente(a[QStringLiteral("ESCOLA")].asString()).trimmed()
                            + QStringLiteral(" / ") + a[QStringLiteral("SERIE")].asString().trimmed());
    }
    // AbreCliforn makes the customer current in DM->CF. When it fails the three customer labels
    // stay empty and the rest of the header is still filled.
    if (Bib::AbreCliforn(QStringLiteral("C"), vCF)) {
        db::Query& c = DM->CF;
        const auto s = [&c](const char* campo) { return c[QString::fromLatin1(campo)].asString(); };
        NomeCliente->setText(QStringLiteral("Cliente: ") + vCF.trimmed() + QLatin1Char(' ') + s("NOME").trimmed());
        EndCliente->setText(u8("Endereço: ")
                            + juntaComBrancos({s("ENDERECO"), s("NUM"), s("COMPLEMENTO"), s("CIDADE"), s("ESTADO")}));
        Contato->setText(QStringLiteral("Contato: ") + juntaComBrancos({s("CONTATO"), s("TELRES"), s("TELCOM")}));
    }
    NOrc->setText(u8("Orçamento: ") + QString::number(vNPed) + QLatin1Char(' ') + vDtPed);
    if (cab_.ENTREGA > 0 && Bib::AchaEntrega(cab_.ENTREGA)) {
        db::Query& e = DM->Entrega;
        const auto s = [&e](const char* campo) { return e[QString::fromLatin1(campo)].asString(); };
        LblEntrega->setText(juntaComBrancos({s("ENDE"), s("NUME"), s("COMPLE"), s("CEPE"), s("CIDE"), s("UFE")}));
    }
    if (!cab_.INSTITUICAO.trimmed().isEmpty() && cab_.NARQ != 0) {
        nnvfair->setText(QStringLiteral("#nvfair: ") + QString::number(cab_.NARQ));
        nnvfair->show();
    }
}

// Besides filling the labels it sets vParc, vFPG, vAutoriza, vSinal and vDtAutoriza from the
// header. Printing, invoicing and closing use these later, so for a site order this is more than
// display.
void TFrmAtOrc::mostraSite()
{
    NSITE->setText(QString::number(cab_.NSITE));
    NDOCTO->setText(MascaraDocumento(cab_.NDOCTO));
    FPG->setText(QString::number(cab_.PARC) + QLatin1Char(' ') + cab_.FPG);
    COMPL->setText(cab_.COMPL);
    VALIDADE->setText(cab_.VALIDADE);
    vParc = cab_.PARC;
    vFPG = cab_.FPG;
    // The name is looked up by carrier code; an unknown code leaves the label empty, while vTransp
    // keeps the code.
    if (!vTransp.trimmed().isEmpty()) {
        db::Query t(&DM->connection());
        t.setSql(QStringLiteral("select nome from transp where codigo=:codigo"));
        t.setParam(QStringLiteral("codigo"), vTransp.trimmed());
        t.open();
        if (!t.isEmpty())
            Transp->setText(t[QStringLiteral("nome")].asString());
    }
    if (!cab_.AUTORIZA.trimmed().isEmpty()) {
        vAutoriza = cab_.AUTORIZA;
        AUTORIZACAO->setText(cab_.AUTORIZA.trimmed() + QLatin1Char(' ')
                             + (cab_.DTAUTORIZA.isValid() ? formatShortDate(cab_.DTAUTORIZA.date()) : QString()));
        // With an authorisation on the header, the order's value VLPED counts as the deposit
        // already paid. BtnFatClick sets it off against what is invoiced.
        vSinal = cab_.VLPED;
    }
    if (cab_.DTAUTORIZA.isValid())
        vDtAutoriza = cab_.DTAUTORIZA;
    if (cab_.STSITE > 0) {
        db::Query s(&DM->connection());
        s.setSql(QStringLiteral("select nome from stsite where codigo=:codigo"));
        s.setParam(QStringLiteral("codigo"), cab_.STSITE);
        s.open();
        // Shown as "code - name". A code with no row in stsite keeps the number and leaves the
        // name blank. This text is also what the printed order and formClose take, so it must be
        // kept current when the status changes.
        STATUS->setText(QString::number(cab_.STSITE) + QStringLiteral(" - ")
                        + (s.isEmpty() ? QString() : s[QStringLiteral("nome")].asString()));
    }
}

// Shows the given rows and puts the current row on the first, since the model reset has cleared
// it. With an empty list there is no current row, and the handlers that look up the item find -1
// and do nothing. Painting is switched back on here, also for a caller that had switched it off.
void TFrmAtOrc::mostraLista(const std::vector<int>& linhas)
{
    DBGrid1->setUpdatesEnabled(false);
    modelo_->mostra(linhas);
    if (!linhas.empty())
        DBGrid1->setCurrentIndex(modelo_->index(0, 0));
    DBGrid1->setUpdatesEnabled(true);
}

// Sets up the grid and the invoice button for an order. The rows and counters must be loaded
// already, because the button depends on the quantity still to invoice.
void TFrmAtOrc::ConfiguraTelaPedido()
{
    // The company's ORDEMPED is read only when the table is open, has a row and has that field;
    // otherwise the ordering is passed on as empty.
    const QString ordem = DM->Empr.active() && !DM->Empr.isEmpty() && DM->Empr.findField(QStringLiteral("ORDEMPED"))
                              ? DM->Empr[QStringLiteral("ORDEMPED")].asString()
                              : QString();
    resultado_.ConfiguraTelaPedido(ordem);
    DBGrid1->horizontalHeader()->setSectionsClickable(false);
    DBGrid1->setColumnHidden(ModeloResultado::Fat, false);
    DBGrid1->setColumnWidth(ModeloResultado::Fat, 32);
    DBGrid1->setColumnHidden(ModeloResultado::Marca, true);
    // Needs both something to invoice and the VCLI right. BtnFuraFilaClick repeats the same test
    // after it has recalculated the counters.
    BtnFat->setEnabled(resultado_.C.Faturar >= 1 && nvx::core::DireitoUsuario("VCLI"));
}

// Copies the counters to the labels without computing any total itself. Handlers must therefore
// correct resultado_.C, vFrete and vAcess before calling it.
void TFrmAtOrc::MostraTotais()
{
    const ContadoresResultado& c = resultado_.C;
    Res->setText(quantidade(c.Res));
    VlRes->setText(valor(c.VlRes));
    Faturar->setText(quantidade(c.Faturar));
    VlFaturar->setText(valor(c.VlFaturar));
    Vendido->setText(quantidade(c.Vendido));
    VlVendido->setText(valor(c.VlVendido));
    Nat->setText(quantidade(c.Nat));
    VlNat->setText(valor(c.VlNat));
    Qtde->setText(quantidade(c.Qtde));
    Frete->setText(valor(vFrete));
    vlAcess->setText(valor(vAcess));
    Total->setText(valor(c.Total));
    // Freight can be changed while nothing has been invoiced, because the first invoice takes it;
    // a later change would no longer match that invoice. Site orders keep the freight they came
    // with.
    BtnFrete->setEnabled(cab_.NSITE == 0 && c.Vendido == 0);
}

// Turns the mark of the current row on or off, by double click or Enter. It applies to a quote
// only; in an order the call is ignored.
void TFrmAtOrc::Marcar()
{
    if (modoPedido_)
        return;
    const int k = modelo_->item(DBGrid1->currentIndex().row());
    if (k < 0)
        return;
    // The marked quantity before the change is kept to see whether the toggle changed anything:
    // only then is there something new to record.
    const int antes = resultado_.C.Qtde;
    // False means the row is reserved or invoiced and keeps its mark; the user is told and nothing
    // is redrawn.
    if (!resultado_.Marca(k)) {
        nvx::ui::showMessage(u8("Ítens Reservados/Faturados não podem ser desmarcados"));
        return;
    }
    modelo_->linhaMudou(DBGrid1->currentIndex().row());
    Qtde->setText(quantidade(resultado_.C.Qtde));
    Total->setText(valor(resultado_.C.Total));
    if (resultado_.C.Qtde != antes)
        BtnGravar->setEnabled(true);
}

void TFrmAtOrc::BtnMTodosClick()
{
    if (modoPedido_ || resultado_.PED.empty())
        return;
    const bool marcar = BtnMTodos->text() == QLatin1String("&Marca todos");
    // Painting stays off until mostraLista turns it on again, so the grid is redrawn once and not
    // for each row.
    DBGrid1->setUpdatesEnabled(false);
    // Gives the number of rows that had to keep their mark. These are reported once at the end
    // instead of one message per row.
    const int mantidos = resultado_.MarcaTodos(marcar);
    BtnMTodos->setText(marcar ? QStringLiteral("Des&marca") : QStringLiteral("&Marca todos"));
    mostraLista(resultado_.Ordem);
    Qtde->setText(quantidade(resultado_.C.Qtde));
    Total->setText(valor(resultado_.C.Total));
    BtnGravar->setEnabled(true);
    if (mantidos > 0)
        nvx::ui::showMessage(u8("Ítens Reservados/Faturados não podem ser desmarcados"));
}

void TFrmAtOrc::BtnFuraFilaClick()
{
    // The button's state is not the check: the right is read again here.
    if (!modoPedido_ || !nvx::core::DireitoUsuario("ADMIN")) {
        nvx::ui::showMessage(u8("Opção disponível somente para o administrador do sistema."));
        return;
    }
    if (nvx::ui::ui().message(QStringLiteral("Ignorar Fila"),
                              u8("Ao utilizar esta opção, o sistema irá:\r1. Excluir a fila atual, utilizada em "
                                 "Atendimento de Orçamentos/Site.\r2. Recalcular o saldo disponível para este "
                                 "orçamento, ignorando a fila\r3. Permitir o faturamento de todos os itens "
                                 "disponíveis.\rConfirma a operação?"),
                              nvx::ui::Icon::Warning, nvx::ui::Yes | nvx::ui::No)
        != nvx::ui::Yes)
        return;
    nvx::core::Ampulheta ampulheta;
    // False means the fulfilment routine is in use; the handler then leaves the list and totals on
    // screen as they are.
    if (!resultado_.FuraFila()) {
        nvx::ui::showMessage(u8("A rotina de Atendimento de Orçamentos está sendo utilizada. Verifique"));
        return;
    }
    // The availability has changed, so rows may now belong to another view: the current view is
    // selected anew, then the totals and the invoice button follow the new counters.
    VisAtOrcClick();
    MostraTotais();
    BtnFat->setEnabled(resultado_.C.Faturar >= 1 && nvx::core::DireitoUsuario("VCLI"));
}

// Works as a switch on the state of the current row. An open or reserved row ("" or "R") is given
// up, a cancelled or sold-out one ("C" or "E") can be reserved again, and any other state, such as
// "F", is left alone.
void TFrmAtOrc::BtnNatClick()
{
    const int k = modelo_->item(DBGrid1->currentIndex().row());
    if (k < 0)
        return;
    // A copy, because the two handlers change BAIXA in the row itself.
    const QString st = resultado_.PED[size_t(k)].BAIXA;
    if (st.isEmpty() || st == QLatin1String("R"))
        naoAtende(k);
    else if (st == QLatin1String("C") || st == QLatin1String("E"))
        reservaDeNovo(k);
    modelo_->linhaMudou(DBGrid1->currentIndex().row());
}

namespace {

// Copies the fields that a write needs from the row as the screen holds it. Callers build it
// before they change the row, so the write receives the state the user was looking at.
ItemOrc itemGravado(const ItemResultado& it)
{
    ItemOrc i;
    i.NREG = it.NREG;
    i.NPED = it.NPED;
    i.NBOOK = it.NBOOK;
    i.DI = it.DI;
    i.FILIAL = it.FILIAL;
    i.SHORTN = it.SHORTN;
    i.BAIXA = it.BAIXA;
    i.QTDE = it.QTDE;
    i.QTBAIXA = it.QTBAIXA;
    i.QTSEP = it.QTSEP;
    i.PRLISTA = it.PRLISTA;
    i.PRUNIT = it.PRUNIT;
    return i;
}

// Runs a write of the screen; false, after its message, when it failed.
template <class F>
bool grava(F&& f)
{
    // Handlers are tried in order: the conflict with another station comes first to get its own
    // warning, and other exceptions are shown as an error. In both cases the caller gets false and
    // must leave the rows and counters unchanged.
    try {
        f();
        return true;
    } catch (const AlteradoEmOutraEstacao& e) {
        nvx::ui::warning(QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        nvx::ui::error(QStringLiteral("Não foi possível gravar o item: ") + QString::fromUtf8(e.what()));
    }
    return false;
}

// Value of a quantity at a unit price, rounded to two decimals: 3 at 19.90 give 59.70. The same
// rounding is used when a row leaves a counter and when it comes back, so the amounts cancel out.
Currency centavos(Currency preco, int qtde)
{
    return Currency::fromDouble(Bib::Arredonda(-2, preco.toDouble() * qtde));
}

} // namespace

// Gives up what is still open on a row. The order of the steps matters: refuse separated items,
// ask for the reason, write to the database, and only then move the amounts from reserved to not
// served. A cancelled dialog or a failed write leaves the screen as it was.
void TFrmAtOrc::naoAtende(int k)
{
    ItemResultado& it = resultado_.PED[size_t(k)];
    // Units already separated have to leave dispatch first, so a single one is enough to refuse.
    if (it.QTSEP >= 1) {
        nvx::ui::showMessage(QStringLiteral("Item já separado. Deve ser retirado da expedição antes de cancelar"));
        return;
    }
    TFrmNaoAtend d(this);
    if (d.showModal() != nvx::ui::mrOk)
        return;
    const QString motivo = d.Motivo();
    // Taken before anything changes, because the row's quantities are altered below. With 3 units
    // open at 10.00, the reserved counter loses 3 units and 30.00, and the not served counter
    // gains the same.
    const int f = it.restante();
    if (!grava([&] { GravaNaoAtendido(itemGravado(it), motivo, vCF); }))
        return;
    // Collects the reasons chosen while the window is open; formClose passes the summary on.
    motivos_ = ResumoMotivos(motivos_, motivo);
    const Currency v = centavos(it.PRUNIT, f);
    // Running total of what was given up in this window. reservaDeNovo takes its share off again,
    // and AbreResultadoOrcamento returns the remainder to its caller.
    VlEstornoParcial += v;
    ContadoresResultado& c = resultado_.C;
    c.Res -= f;
    c.VlRes -= v;
    c.Nat += f;
    c.VlNat += v;
    if (it.QTBAIXA != 0) {
        // The invoiced part stays on the row; the part not served is a row of its own.
        it.BAIXA = QStringLiteral("F");
        // Of 5 units with 2 invoiced, this row goes on as "F" with quantity 2.
        it.QTDE = it.QTBAIXA;
    } else {
        it.BAIXA = motivo;
        it.QTBAIXA = 0;
    }
    // BX is what the grid, the printed order and the sale filter read, so it has to follow BAIXA.
    it.BX = it.BAIXA;
    MostraTotais();
}

// The reverse of naoAtende: the row returns to "R" and its amounts move back from not served to
// reserved. It also writes first and touches the row only when that succeeded.
void TFrmAtOrc::reservaDeNovo(int k)
{
    ItemResultado& it = resultado_.PED[size_t(k)];
    // With a deposit on the order nothing can be reserved again; this is checked before the user
    // is asked.
    if (vSinal > Currency()) {
        nvx::ui::ui().message(QStringLiteral("Atenção"), QStringLiteral("Não é possível fazer nova reserva em pedidos com Sinal"),
                              nvx::ui::Icon::Error);
        return;
    }
    if (nvx::ui::ui().message(QStringLiteral("Atenção"), QStringLiteral("Fazer nova reserva deste ítem?"),
                              nvx::ui::Icon::Question, nvx::ui::Yes | nvx::ui::No)
        != nvx::ui::Yes)
        return;
    if (!grava([&] { GravaNovaReserva(itemGravado(it), vCF); }))
        return;
    it.QTBAIXA = 0;
    it.BAIXA = QStringLiteral("R");
    // The availability is computed with BAIXA and QTBAIXA already reset to a reservation. BX is
    // set after the call, so the row shows "R" whatever the calculation leaves there.
    resultado_.PedCalcDisp(k, true);
    it.BX = QStringLiteral("R");
    // The whole quantity counts, since QTBAIXA is now zero: 3 units at 10.00 add 3 and 30.00 to
    // reserved, and take the same from not served and from VlEstornoParcial.
    const Currency v = centavos(it.PRUNIT, it.QTDE);
    ContadoresResultado& c = resultado_.C;
    c.Res += it.QTDE;
    c.VlRes += v;
    VlEstornoParcial -= v;
    c.Nat -= it.QTDE;
    c.VlNat -= v;
    MostraTotais();
}

// Indexes into PED of the rows to print or send. A quote has no views and gives the full list in
// the order of PED; an order gives the rows of the chosen view, so paper and e-mail match the
// grid.
std::vector<int> TFrmAtOrc::linhasMostradas() const
{
    if (!modoPedido_) {
        std::vector<int> todas;
        for (int k = 0; k < int(resultado_.PED.size()); ++k)
            todas.push_back(k);
        return todas;
    }
    // A group with no choice has index -1, which becomes 0, the first view.
    return resultado_.Visao(static_cast<VisaoResultado>(std::max(0, VisAtOrc->currentIndex())));
}

QString TFrmAtOrc::sufixoVisao(bool email) const
{
    // Both tables are indexed by the position in VisAtOrc. The first entry is empty, as the full
    // list needs no suffix; a quote uses that one too.
    static const char* const relatorio[] = {"", ": Itens Reservados/Pedidos", ": Itens a Faturar",
                                            ": Itens Faturados/Entregues", ": Itens não Atendidos"};
    static const char* const mensagem[] = {"", " - Itens Reservados/Pedidos", " - Itens a Faturar",
                                           " - Itens Faturados/Entregues", " - Itens Não Atendidos"};
    const int v = modoPedido_ ? std::clamp(VisAtOrc->currentIndex(), 0, 4) : 0;
    return QString::fromUtf8(email ? mensagem[v] : relatorio[v]);
}

// Deposit, instalments and payment form as one line, shared by the printed order and the e-mail.
QString TFrmAtOrc::linhaSinal(const char* separador) const
{
    QString s = QStringLiteral("Sinal: ") + valor(vSinal) + QStringLiteral("  Forma Pgto: ") + QString::number(vParc)
                + QLatin1Char(' ') + vFPG.trimmed();
    // The balance leaves out what will not be served: total 200.00, deposit 50.00 and 30.00 not
    // served give 120.00. It is omitted when the order has a document number, which may be shared
    // by several quotes paid together.
    if (cab_.NDOCTO.trimmed().isEmpty())
        s += QString::fromLatin1(separador) + QStringLiteral("Saldo a receber: ")
             + valor(resultado_.C.Total - vSinal - resultado_.C.VlNat);
    return s;
}

void TFrmAtOrc::BtnImpClick()
{
    // Makes the order's customer current in the shared DM->CF again, because the address and
    // e-mail below, and those of the mini printer, are read from there.
    Bib::AbreCliforn(QStringLiteral("C"), vCF);
    if (nvx::core::principal().vModImp == QLatin1String("Mini Impressora")) {
        ImpMini_Orc();
        return;
    }
    TFrmRAtOrc r(this);
    int copias = 1;
    // An empty printer name ends the handler before anything is built for the report.
    if (nvx::ui::ui().choosePrinter(QStringLiteral("Imprimir"), r.printerName(), &copias).isEmpty())
        return;
    r.QR.title = windowTitle();
    r.QR.copies = copias;
    const bool site = cab_.NSITE > 0;
    r.titulo = QStringLiteral("Nº: ") + QString::number(site ? cab_.NSITE : vNPed);
    // The heading follows the origin: a site order first, then a quote without a payment form, and
    // otherwise a customer's order. The suffix of the chosen view is added further down.
    r.Tit = site ? QStringLiteral("Controle de Pedido do Site")
            : vFPG.trimmed().isEmpty() ? QStringLiteral("Controle de Orçamento")
                                       : QStringLiteral("Pedido de Cliente");
    if (site)
        r.StSite = QStringLiteral("Situação Atual: ") + STATUS->text();
    if (!vTransp.trimmed().isEmpty()) {
        db::Query t(&DM->connection());
        t.setSql(QStringLiteral("select codigo, nome from transp where codigo=:codigo"));
        t.setParam(QStringLiteral("codigo"), vTransp.trimmed());
        t.open();
        if (!t.isEmpty())
            r.Transp = QStringLiteral("Transportadora: ") + t[QStringLiteral("codigo")].asString().trimmed()
                       + QStringLiteral(" - ") + t[QStringLiteral("nome")].asString().trimmed();
    }
    if (!vFPG.trimmed().isEmpty())
        r.StSite = linhaSinal("   ");
    r.Tit += sufixoVisao(false);
    r.DtEmissao = QStringLiteral("Data: ") + vDtPed;
    const auto cf = [](const char* c) { return DM->CF.active() && !DM->CF.eof() ? DM->CF[QString::fromLatin1(c)].asString() : QString(); };
    r.ENDERECO = juntaComBrancos({cf("ENDERECO"), cf("NUM"), cf("COMPLEMENTO"), cf("CIDADE"), cf("ESTADO")});
    r.TitEntrega = LblEntregaT->text();
    r.LblEndEntrega = LblEntrega->text();
    r.Memo = Memo1->toPlainText() + QStringLiteral("\nAtenção: A nota fiscal será enviada para: ") + cf("EMAIL").trimmed();
    // ORDEMPED "T" puts the title before the author: "Title - Author 2 ED" instead of "Author -
    // Title 2 ED". The edition is added only when the item has one.
    const bool tituloPrimeiro = DM->Empr[QStringLiteral("ORDEMPED")].asString().trimmed() == QLatin1String("T");
    for (int k : linhasMostradas()) {
        const ItemResultado& it = resultado_.PED[size_t(k)];
        const QString edicao = it.edition.trimmed().isEmpty() ? QString() : QLatin1Char(' ') + it.edition.trimmed() + QStringLiteral(" ED");
        r.PED.append();
        r.PED[QStringLiteral("NBOOK")] = it.NBOOK;
        r.PED[QStringLiteral("DESCR")] = tituloPrimeiro ? it.title.trimmed() + QStringLiteral(" - ") + it.author.trimmed() + edicao
                                                        : it.author.trimmed() + QStringLiteral(" - ") + it.title.trimmed() + edicao;
        r.PED[QStringLiteral("PRUNIT")] = it.PRUNIT.toDouble();
        r.PED[QStringLiteral("QTDE")] = it.QTDE;
        r.PED[QStringLiteral("QTDISP")] = it.QTDISP;
        r.PED[QStringLiteral("bx")] = it.BX;
        r.PED[QStringLiteral("QTBAIXA")] = it.QTBAIXA;
        r.PED[QStringLiteral("SHORTN")] = it.SHORTN;
        r.PED.post();
    }
    r.PED.first();
    // The totals come from the counters of the whole result and not from the rows just copied, so
    // a print of one view still shows the figures of the full order.
    const ContadoresResultado& c = resultado_.C;
    const auto contagem = [](int n, Currency v) -> QString { return quantidade(n) + QStringLiteral("    ") + valor(v); };
    r.Res = quantidade(c.Res);
    r.Fat = contagem(c.Faturar, c.VlFaturar);
    r.Vend = contagem(c.Vendido, c.VlVendido);
    r.Nat = contagem(c.Nat, c.VlNat);
    r.Frete = valor(vFrete);
    r.vlAcess = valor(vAcess);
    r.Qtde = Bib::FormataNumero("###,##0", c.Qtde);
    r.vltotal = valor(c.Total);
    MostraRelatorio(r);
}

// Builds the text for the narrow printer from the same rows as the grid view. It stops quietly
// when the printer cannot be activated, and with a message when it has fewer columns than the
// layout needs.
void TFrmAtOrc::ImpMini_Orc()
{
    const std::unique_ptr<Bib::VisualizadorTexto> v = Bib::NovoVisualizadorTexto();
    if (!v->AtivaMiniImpressora())
        return;
    const int largura = v->Largura();
    if (largura < kColunasMinimasOrcamento) {
        nvx::ui::error(QStringLiteral("A impressora tem %1 colunas; o orçamento precisa de %2.")
                           .arg(largura)
                           .arg(kColunasMinimasOrcamento));
        return;
    }
    const auto cf = [](const char* c) { return DM->CF.active() && !DM->CF.eof() ? DM->CF[QString::fromLatin1(c)].asString().trimmed() : QString(); };
    OrcamentoMini o;
    o.empresa = DM->Empr[QStringLiteral("NOME")].asString().trimmed();
    o.nped = vNPed;
    o.agora = Bib::DataHoraServidor();
    o.cliforn = vCF;
    o.nome = cf("NOME");
    o.contato = cf("CONTATO");
    o.telefone = cf("TELRES");
    o.listaComDesconto = DM->Empr[QStringLiteral("VLNF")].asString().trimmed() == QLatin1String("L");
    o.comEditora = DM->Empr[QStringLiteral("SHORTNNF")].asBoolean();
    for (int k : linhasMostradas()) {
        const ItemResultado& it = resultado_.PED[size_t(k)];
        o.linhas.push_back({it.NBOOK, it.SHORTN, it.title, it.QTDE, it.QTBAIXA, it.PRLISTA, it.PRUNIT});
    }
    // Read from the header copy, which BtnFreteClick keeps equal to vFrete after a change.
    o.frete = cab_.VLOUTROS;
    o.fpg = vFPG;
    o.parc = vParc;
    o.sinal = vSinal;
    o.total = resultado_.C.Total;
    o.naoAtendido = resultado_.C.VlNat;
    o.obs = Memo1->toPlainText();
    o.usuario = nvx::core::principal().vUsuario;
    o.vendedor = cab_.VENDEDOR;
    v->Cupom() = TextoOrcamentoMini(o, largura);
    v->ImprimeCupom();
}

// Fills the shared table AUXPEDFF with the rows of the current view for the e-mail. Adjacent rows
// of the same NBOOK are joined and the result is sorted by SHORTN and then by title.
void TFrmAtOrc::PreencheAxPedFF()
{
    db::MemDataSet& ax = DM->AUXPEDFF;
    ax.createDataSet();
    const bool aFaturar = modoPedido_ && VisAtOrc->currentIndex() == int(VisaoResultado::AFaturar);
    struct Linha {
        // Points into resultado_.PED, which does not change while this method runs. Price, ISBN
        // and status of a joined line come from this first row.
        const ItemResultado* primeiro;
        int qtde = 0, qtbaixa = 0;
        QString titulo;
    };
    std::vector<Linha> linhas;
    for (int k : linhasMostradas()) {
        const ItemResultado& it = resultado_.PED[size_t(k)];
        // What can be invoiced now of a reserved row, in the view of what is to invoice.
        const int q = aFaturar && it.BX == QLatin1String("R") ? std::min(it.QTDISP, it.restante()) : it.QTDE;
        // Only neighbours are joined: two successive rows of one item with 2 and 3 units become
        // one line of 5, while the same item further down starts a line of its own.
        if (linhas.empty() || linhas.back().primeiro->NBOOK != it.NBOOK)
            linhas.push_back({&it, 0, 0, Bib::MontaDescricao(it.author, it.title, it.edition, it.ANO)});
        linhas.back().qtde += q;
        linhas.back().qtbaixa += it.QTBAIXA;
    }
    // A stable sort, so lines with equal SHORTN and title keep the order they had in the view.
    std::stable_sort(linhas.begin(), linhas.end(), [](const Linha& a, const Linha& b) {
        return std::pair(a.primeiro->SHORTN, a.titulo) < std::pair(b.primeiro->SHORTN, b.titulo);
    });
    for (const Linha& l : linhas) {
        const ItemResultado& it = *l.primeiro;
        ax.append();
        ax[QStringLiteral("NBOOK")] = it.NBOOK;
        ax[QStringLiteral("TITULO")] = l.titulo;
        ax[QStringLiteral("QTDE")] = l.qtde;
        ax[QStringLiteral("QTBAIXA")] = l.qtbaixa;
        ax[QStringLiteral("PRLISTA")] = it.PRLISTA.toDouble();
        ax[QStringLiteral("PRUNIT")] = it.PRUNIT.toDouble();
        ax[QStringLiteral("SHORTN")] = it.SHORTN;
        ax[QStringLiteral("ISBN")] = it.ISBN1;
        ax[QStringLiteral("ST")] = it.BX;
        ax.post();
    }
    ax.first();
}

// The items, labels, subject and notes are all in place before Corpo_AtPedido is called, and the
// window is shown after that.
void TFrmAtOrc::BtnEmailClick()
{
    PreencheAxPedFF();
    nvx::mail::TFrmEmail e(this);
    const bool site = cab_.NSITE > 0;
    e.LblOp->setText(site ? QStringLiteral("Ped Site: ") : QStringLiteral("Pedido: "));
    e.LblDescricao->setText(QString::number(vNPed) + QStringLiteral("  ") + vDtPed + sufixoVisao(true));
    if (cab_.ALUNO > 0)
        e.Aluno = LblEntrega->text();
    e.EdAssunto->setText(QStringLiteral("Pedido ") + QString::number(vNPed) + QStringLiteral(" - ")
                         + DM->Empr[QStringLiteral("NOME")].asString().trimmed());
    e.MemoEmail->setPlainText(Memo1->toPlainText());
    if (!vFPG.trimmed().isEmpty())
        e.MemoEmail->appendPlainText(linhaSinal("   "));
    e.Corpo_AtPedido();
    e.showModal();
}

void TFrmAtOrc::VisAtOrcClick()
{
    mostraLista(resultado_.Visao(static_cast<VisaoResultado>(std::max(0, VisAtOrc->currentIndex()))));
}

// The focus event of the memo is passed on after the notes are saved. Enter on the grid is
// consumed after it toggles the mark, so the key has no second effect.
bool TFrmAtOrc::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Memo1 && event->type() == QEvent::FocusOut)
        nvx::core::Protegido([this] { Memo1Exit(); });
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            nvx::core::Protegido([this] { Marcar(); });
            return true;
        }
    }
    return TFrmBase::eventFilter(watched, event);
}

// Obtains the payment data for the recording and puts them in `g`; false means the recording must
// not go on. A quote not from the site may ask for a deposit, a site order may ask for its
// authorisation, and a company flag turns each question on or off.
bool TFrmAtOrc::perguntaPagamento(GravacaoResultado& g)
{
    if (cab_.NSITE < 1) {
        g.stsite = 0;
        if (!Bib::FlagEmpresa("PEDIRSINAL"))
            return true;
        // Earlier payment values are cleared before asking, so an answer given in a previous
        // attempt cannot stay behind.
        vSinal = Currency();
        vParc = 0;
        vFPG.clear();
        // The amount to pay leaves out what is not served: 200.00 with 30.00 not served proposes
        // 170.00.
        const double valor = (resultado_.C.Total - resultado_.C.VlNat).toDouble();
        const QString codigo = nvx::core::SinalOrc(vCF, QString(), cab_.VENDEDOR, Bib::BuscaNomeCliente(vCF).trimmed(),
                                                   QString::number(vNPed), QStringLiteral("AtOrc"), 0, valor, valor);
        if (codigo.isEmpty())
            return false;
        // The dialog's answer is a coded text. It is decoded in full before the fields and `g`
        // take the payment, so an invalid code stops the recording without filling either.
        const std::optional<PagamentoSinal> p = LeCodigoPagamento(codigo);
        if (!p) {
            nvx::ui::error(u8("Pagamento inválido"));
            return false;
        }
        vFPG = p->fpg;
        vParc = p->parc;
        vSinal = p->sinal;
        g.sinal = *p;
        return true;
    }
    if (!Bib::FlagEmpresa("AUTOBRIG")) {
        g.stsite = 12;
        return true;
    }
    QString autoriza = vAutoriza;
    // Cancelling and confirming a blank text have the same effect: without an authorisation the
    // order is not recorded.
    if (!nvx::ui::ui().inputText(u8("Confirmação de Pagamento"), u8("Autorização/Boleto:"), autoriza)
        || autoriza.trimmed().isEmpty())
        return false;
    autoriza = autoriza.trimmed();
    // Whatever is typed confirms a payment: only who may confirm web-shop payments.
    if (!nvx::core::DireitoUsuario("BXRECSITE")) {
        nvx::ui::error(u8("Usuário sem permissão para confirmar pagamentos do site."));
        return false;
    }
    const QString fpg = cab_.FPG.trimmed();
    const bool boleto = fpg == QLatin1String("BR") || fpg == QLatin1String("BS");
    if (boleto) {
        // The bank number of a web-shop boleto carries the order's number at 4 to 11.
        const QString pedido = autoriza.mid(3, 8);
        bool ok = pedido.size() == 8;
        for (const QChar ch : pedido)
            ok = ok && ch.isDigit();
        if (!ok || pedido.toInt() != cab_.NSITE) {
            nvx::ui::error(u8("O número do boleto não corresponde a este pedido do site."));
            return false;
        }
    }
    // Stored only after the right and the number have been checked, so a refused entry never
    // reaches formClose.
    vAutoriza = autoriza;
    g.autoriza = autoriza;
    g.stsite = boleto ? 3 : 2;
    return true;
}

// Turns the quote into an order: confirm, obtain the payment, write, then either close or go on in
// the same window as an order. gravado_ lets this succeed once per window, and with nothing marked
// there is nothing to record.
void TFrmAtOrc::BtnGravarClick()
{
    if (modoPedido_ || gravado_ || resultado_.C.Qtde == 0)
        return;
    vTipoEnv.clear();
    if (nvx::ui::ui().message(QStringLiteral("Atenção"),
                              u8("Considerar este orçamento pedido e fazer reserva/pedido ao fornecedor?"),
                              nvx::ui::Icon::Question, nvx::ui::Yes | nvx::ui::No)
        != nvx::ui::Yes)
        return;
    // Set before the write and cleared again wherever the recording is given up, because formClose
    // reports vTipoEnv and would otherwise close the quote as sent.
    vTipoEnv = QStringLiteral("P");
    vAutoriza.clear();
    GravacaoResultado g;
    g.nped = vNPed;
    g.cliforn = vCF;
    g.vendedor = cab_.VENDEDOR;
    g.nsite = cab_.NSITE;
    g.fpgSite = cab_.FPG.trimmed();
    g.parcSite = cab_.PARC;
    g.vlpedSite = cab_.VLPED;
    g.total = resultado_.C.Total;
    g.frete = vFrete;
    g.gravarSair = Bib::FlagEmpresa("GRAVAR_SAIR_ATORC");
    if (!perguntaPagamento(g)) {
        vTipoEnv.clear();
        return;
    }
    ResultadoGravacao r;
    try {
        nvx::core::Ampulheta ampulheta;
        r = GravaResultado(g, resultado_.PED);
    } catch (const std::exception& e) {
        // After a failure the rows are unchanged and gravado_ is still false, so the user can try
        // again from the same window.
        vTipoEnv.clear();
        nvx::ui::error(QString::fromUtf8(e.what()));
        return;
    }
    gravado_ = true;
    vDtAutoriza = r.dtAutoriza;
    BtnGravar->setEnabled(false);
    for (const QString& aviso : r.avisos)
        nvx::ui::warning(aviso);
    // With this company flag the window ends here; otherwise it stays open and the order can be
    // invoiced at once.
    if (g.gravarSair) {
        setModalResult(nvx::ui::mrOk);
        return;
    }
    passaAModoPedido();
    if (cab_.NSITE > 0) {
        if (!vAutoriza.isEmpty())
            AUTORIZACAO->setText(vAutoriza + QLatin1Char(' ') + formatShortDate(r.dtAutoriza.date()));
        const QVariant nome = DM->connection().scalar(QStringLiteral("select nome from stsite where codigo=?"), {g.stsite});
        STATUS->setText(QString::number(g.stsite) + QStringLiteral(" - ") + nome.toString());
    }
}

// Brings the window to the state it would have if the recorded order had been opened from the
// start, without reading the rows again. vTipoEnv, vDtAutoriza and the payment fields must already
// hold the recorded values.
void TFrmAtOrc::passaAModoPedido()
{
    ModoPedido(u8("Acompanhamento de Orçamento/Licitação"));
    // What was just written: marked rows reserved, the order authorised now.
    for (ItemResultado& it : resultado_.PED)
        if (it.ENV)
            it.BAIXA = QStringLiteral("R");
    // The result list has its own copies of these two and needs them before it recalculates; the
    // buttons and totals come afterwards, as they read the new counters.
    resultado_.vTipoEnv = vTipoEnv;
    resultado_.vDtAutoriza = vDtAutoriza;
    resultado_.CalculaPedido(true);
    resultado_.AdicionaDespesas();
    ConfiguraTelaPedido();
    MostraTotais();
    if (!vFPG.isEmpty()) {
        LblSinal->setText(valor(vSinal));
        LblFpg->setText(QString::number(vParc) + QLatin1Char(' ') + vFPG);
        for (QLabel* l : {LblSinalT, LblSinal, LblFpgT, LblFpg})
            l->show();
    }
    VisAtOrc->setCurrentIndex(0);
    mostraLista(resultado_.Ordem);
}

// Copies to the sale's item table what can be invoiced now, and returns how many rows went in. It
// goes through the full order of the list, so the view chosen on screen has no influence.
int TFrmAtOrc::preparaVenda()
{
    db::MemDataSet& i = DM->AuxPed;
    if (!i.active())
        i.createDataSet();
    int incluidos = 0;
    for (int k : resultado_.Ordem) {
        const ItemResultado& it = resultado_.PED[size_t(k)];
        // Left out are rows not marked, already invoiced, cancelled or sold out, and those with
        // nothing available.
        if (!it.ENV || it.BX == QLatin1String("F") || it.BX == QLatin1String("C") || it.BX == QLatin1String("E")
            || it.QTDISP <= 0)
            continue;
        // Never more than is available or still open: with 5 open and 3 available, 3 are sold and
        // 2 stay on the order.
        const int qtde = std::min(it.QTDISP, it.restante());
        if (qtde <= 0)
            continue;
        i.append();
        i[QStringLiteral("NBOOK")] = it.NBOOK;
        i[QStringLiteral("OPANT")] = QStringLiteral("O");
        // NREG ties the sale item to the quote row it came from.
        i[QStringLiteral("NREGANT")] = it.NREG;
        i[QStringLiteral("PRCUSTO")] = it.PrCusto.toDouble();
        i[QStringLiteral("PRLISTA")] = it.PRLISTA.toDouble();
        i[QStringLiteral("PRUNIT")] = it.PRUNIT.toDouble();
        i[QStringLiteral("DESCONTO")] = it.Desconto;
        i[QStringLiteral("QTDE")] = qtde;
        i[QStringLiteral("VALOR")] = Bib::Arredonda(-2, it.PRUNIT.toDouble() * qtde);
        i[QStringLiteral("FILIAL")] = it.FILIAL;
        i[QStringLiteral("DI")] = it.DI;
        i[QStringLiteral("ST")] = QStringLiteral("I");
        i[QStringLiteral("TPPROD")] = it.TpProd;
        i[QStringLiteral("TITULO")] = it.DESCRICAO;
        i[QStringLiteral("ISBN")] = it.ISBN1;
        i[QStringLiteral("SHORTN")] = it.SHORTN;
        i.post();
        nvx::sales::SomaItemAuxCtr();
        ++incluidos;
    }
    return incluidos;
}

namespace {

// What the quotes paid together with this one (same customer, the shared document
// number) invoiced so far; nothing when the quote is not one of such a group.
std::optional<Currency> faturadoNoGrupo(const CabecalhoOrcamento& cab)
{
    const QString ndocto = cab.NDOCTO.trimmed();
    // A web-shop order's document is its payment (a card's last digits), not a group.
    if (cab.NSITE > 0 || ndocto.isEmpty() || !Bib::NumeroValido(ndocto))
        return std::nullopt;
    const QVariant v = DM->connection().scalar(
        QStringLiteral("select sum(o.vlvenda) from orc o inner join ctrped c on c.nped=o.nped"
                       " where c.cliforn=? and trim(c.ndocto)=? and o.baixa='F'"),
        {cab.CLIFORN, ndocto});
    // A group with nothing invoiced makes the sum null and gives zero. That differs from the empty
    // result above, which tells the caller to use this order's own invoiced value.
    return Currency::fromDouble(v.isNull() ? 0.0 : Bib::Arredonda(-2, v.toDouble()));
}

} // namespace

// Invoices the available items through the sales screen. Payment forms that have a routine of
// their own are turned away first. The window closes only if a sale was recorded; otherwise it
// returns to the full list.
void TFrmAtOrc::BtnFatClick()
{
    if (!modoPedido_)
        return;
    const QString forma = vFPG.trimmed();
    if (forma == QLatin1String("EX")) {
        nvx::ui::showMessage(QStringLiteral("Utilize a rotina de Exame para faturar este orçamento"));
        return;
    }
    if (forma == QLatin1String("EV")) {
        nvx::ui::showMessage(QStringLiteral("Utilize a rotina de Envio para Congresso/Evento para faturar este orçamento"));
        return;
    }
    if (forma == QLatin1String("DO")) {
        nvx::ui::showMessage(u8("Utilize a rotina de Doação para faturar este orçamento"));
        return;
    }
    bool salvo = false;
    {
        // The sale and its screen live only in this block. The screen, declared later, is
        // destroyed first, and both are gone before the order number is put back in the context
        // below.
        OperacaoVenda venda;
        std::unique_ptr<nvx::sales::TelaPedido> tela = nvx::sales::CriaTelaPedido(this);
        if (tela) {
            tela->vDtEmissao = Bib::DataHoraServidor().date();
            tela->vCF = vCF;
            tela->vNSite = cab_.NSITE;
            bool carregou = nvx::sales::CarregaAuxCtr(nvx::sales::TabelaPedido::CTRPED, vNPed,
                                                      nvx::sales::FinalidadeCarga::AtOrc);
            if (carregou) {
                nvx::sales::GravaCampoAuxCtr(QStringLiteral("OP"), QStringLiteral("2"), QStringLiteral("T"));
                tela->ConfiguraTela();
                carregou = tela->SelecionaCli(QStringLiteral("CHECAR"));
            }
            if (!carregou) {
                // When the order or its customer cannot be loaded, the sales screen is not run and
                // `salvo` stays false.
                if (QWidget* b = tela->componente(QStringLiteral("BtnGravar")))
                    b->setEnabled(false);
            } else {
                VisAtOrc->setCurrentIndex(0);
                VisAtOrcClick();
                preparaVenda();
                const ContadoresResultado& c = resultado_.C;
                // Payment data are passed on except in one case: something is already invoiced,
                // the order is not from the site and there is no deposit. The new sale then starts
                // without them.
                if (!(c.Vendido > 0 && cab_.NSITE < 1 && vSinal <= Currency())) {
                    if (!vFPG.isEmpty())
                        tela->vFPG = vFPG;
                    if (vParc > 0)
                        tela->vParc = vParc;
                    const Currency faturado = faturadoNoGrupo(cab_).value_or(c.VlVendido);
                    Currency resto = vSinal;
                    if (c.Vendido > 0) {
                        // The deposit left for this sale: 100.00 less 60.00 already invoiced and
                        // 10.00 of freight leaves 30.00. With 110.00 used up the result is
                        // negative and no deposit is passed on.
                        resto = vSinal - Currency::fromDouble(Bib::Arredonda(-2, (faturado + vFrete + vAcess).toDouble()));
                    } else {
                        // The first invoice takes the freight and the other expenses.
                        nvx::sales::DefineFreteAuxCtr(vFrete.toDouble(), vAcess.toDouble());
                    }
                    if (resto > Currency())
                        tela->vSinal = resto;
                    tela->ChecaAutorizado(vSinal.toDouble(), (c.VlFaturar + faturado + vFrete + vAcess).toDouble());
                }
                tela->MostraTotais();
                if (QWidget* b = tela->componente(QStringLiteral("BtnGravar")))
                    b->setEnabled(DM->AuxPed.active() && !DM->AuxPed.isEmpty());
                tela->executa();
                salvo = VendaGravada(*tela);
                if (salvo) {
                    db::MemDataSet& ctr = DM->AuxCtr;
                    vendeu_ = true;
                    // The counter is raised by the quantity just sold, and the invoice data are
                    // taken from the shared header table now, so that formClose can report both.
                    resultado_.C.Vendido += ctr[QStringLiteral("QTDE")].asInteger();
                    nfVenda_ = ctr[QStringLiteral("NF")].asString();
                    serieVenda_ = ctr[QStringLiteral("SERIE")].asString();
                    tpnfVenda_ = ctr[QStringLiteral("TPNF")].asString();
                }
            }
        }
    }
    // The context is set to this order again after the sales screen has run, whether or not it
    // recorded a sale.
    nvx::core::contexto().vNPED = vNPed;
    VisAtOrc->setCurrentIndex(0);
    VisAtOrcClick();
    if (salvo)
        setModalResult(nvx::ui::mrOk);
}

// Gathers what happened in the window and passes it to the closing update. The values come from
// the counters and fields that the handlers kept up to date; nothing is read again from the
// database here.
void TFrmAtOrc::formClose()
{
    FechamentoOrcamento f;
    f.nped = vNPed;
    f.nsite = cab_.NSITE;
    f.vendedor = cab_.VENDEDOR;
    f.tipoEnv = vTipoEnv;
    f.qtde = resultado_.C.Qtde;
    f.nat = resultado_.C.Nat;
    f.vendido = resultado_.C.Vendido;
    f.vendeu = vendeu_;
    f.nf = nfVenda_;
    f.serie = serieVenda_;
    f.tpnf = tpnfVenda_;
    f.motivos = motivos_;
    f.status = cab_.NSITE > 0 ? STATUS->text() : QString();
    f.autoriza = vAutoriza;
    f.dtAutoriza = vDtAutoriza;
    // A failure is shown and goes no further, so the window can still close.
    try {
        GravaStatusFechamento(f);
    } catch (const std::exception& e) {
        nvx::ui::error(u8("Não foi possível atualizar a situação do orçamento:\n") + QString::fromUtf8(e.what()));
    }
}

// Turns a refused header write into a warning and returns the result unchanged, so callers can
// test it directly and update their copies only on success.
bool TFrmAtOrc::cabecalhoGravado(bool gravou)
{
    if (!gravou)
        nvx::ui::warning(u8("O pedido foi alterado em outra estação. Filtre novamente."));
    return gravou;
}

void TFrmAtOrc::Memo1Exit()
{
    const QString obs = Memo1->toPlainText();
    if (obs == obsMostrada_)
        return;
    // The reference text moves only after a successful write; after a refusal the text still
    // differs, so leaving the memo again makes another attempt.
    if (cabecalhoGravado(GravaObsOrcamento(vNPed, obs)))
        obsMostrada_ = obs;
}

// Lets the user choose a delivery address in the customer screen. Nothing is written when the
// choice is empty, the same as before or not found, or when the question is declined.
void TFrmAtOrc::BtnCFClick()
{
    nvx::core::PresetTela picker{QStringLiteral("TFrmCliforn"),
                                 {{QString(), QStringLiteral("AbIncluir"), true},
                                  {QString(), QStringLiteral("SoAlterar"), true}}};
    Bib::AchaCliente(QStringLiteral("C"), vCF);
    const int anterior = cab_.ENTREGA;
    const QVariantMap escolhido = nvx::core::escolheEmTela(picker, this, QStringLiteral("BtnCF"));
    const int entrega = escolhido.value(QStringLiteral("vEntrega")).toInt();
    if (escolhido.isEmpty() || entrega == anterior || entrega <= 0 || !Bib::AchaEntrega(entrega))
        return;
    db::Query& e = DM->Entrega;
    const auto s = [&e](const char* campo) { return e[QString::fromLatin1(campo)].asString(); };
    const QString endereco = juntaComBrancos({s("ENDE"), s("NUME"), s("COMPLE"), s("CEPE"), s("CIDE"), s("UFE")});
    // With an address already set the question reads as a replacement and quotes the current one;
    // otherwise it offers to include the new contact.
    const QString primeira = anterior > 0 ? QStringLiteral("Substituir ") + LblEntrega->text()
                                          : QStringLiteral("Incluir ") + s("CONTATOE").trimmed();
    const QString pergunta = primeira + QLatin1Char('\r') + QStringLiteral("por ") + endereco + QLatin1Char('\r')
                             + u8("como endereço de entrega?");
    if (nvx::ui::ui().message(QStringLiteral("Atenção"), pergunta, nvx::ui::Icon::Question,
                              nvx::ui::Yes | nvx::ui::No)
        != nvx::ui::Yes)
        return;
    if (!cabecalhoGravado(GravaEntregaOrcamento(vNPed, entrega)))
        return;
    // Header copy and label follow the write, so the next choice is compared with the address now
    // stored.
    cab_.ENTREGA = entrega;
    LblEntrega->setText(anterior > 0 ? QStringLiteral("Entrega: ") + endereco : endereco);
}

// Changes carrier and freight in a dialog. The new values reach the screen only after the order
// has accepted them.
void TFrmAtOrc::BtnFreteClick()
{
    db::DataSet& lkp = DM->AxLkp;
    if (!lkp.active())
        lkp.open();
    // The helper table is used with one row that carries the carrier code to the dialog: created
    // the first time, edited after that.
    if (lkp.isEmpty())
        lkp.append();
    else
        lkp.edit();
    lkp[QStringLiteral("TRANSP")] = vTransp;
    lkp.post();
    const nvx::core::PresetTela dialogo{QStringLiteral("TFrmFreteOrc"),
                                        {{QStringLiteral("Vlfrete"), QStringLiteral("Valor"), vFrete.toDouble()}}};
    const QVariantMap r = nvx::core::escolheEmTela(dialogo, this, QStringLiteral("BtnFrete"));
    if (r.isEmpty())
        return;
    const QString transp = r.value(QStringLiteral("TRANSP")).toString();
    const Currency frete = Currency::fromDouble(Bib::Arredonda(-2, r.value(QStringLiteral("VLFRETE")).toDouble()));
    if (frete.raw() < 0) {
        nvx::ui::warning(u8("O valor do frete não pode ser negativo."));
        return;
    }
    // The previous freight goes along with the new one; a refusal leaves the total, the fields and
    // the labels as they were.
    if (!cabecalhoGravado(GravaFreteOrcamento(vNPed, transp, vFrete, frete)))
        return;
    // The total moves by the difference: freight from 10.00 to 15.00 adds 5.00. This must come
    // before vFrete takes the new value, or the difference would be zero.
    resultado_.C.Total += frete - vFrete;
    vTransp = transp;
    vFrete = frete;
    // The freight is held by the screen, the result list and the header copy; the three are
    // changed together because totals, invoicing and the mini printer read different ones.
    resultado_.vFrete = frete;
    cab_.TRANSP = transp;
    cab_.VLOUTROS = frete;
    Frete->setText(valor(vFrete));
    Total->setText(valor(resultado_.C.Total));
}

void TFrmAtOrc::BtnFichaLvClick()
{
    const QModelIndex atual = DBGrid1->currentIndex();
    // With no current row item() would give -1, which is no valid position in PED, so the handler
    // leaves first.
    if (!atual.isValid())
        return;
    const ItemResultado& item = resultado_.PED[static_cast<size_t>(modelo_->item(atual.row()))];
    nvx::catalog::TFrmFichaLv ficha(this);
    ficha.MostraProduto(item.NBOOK, item.author, item.title);
    ficha.showModal();
}

// Opens the window for one order and returns the value given up in it, net of what was reserved
// again; zero also when the order is not found. The fields are filled before ModoPedido, which
// reads vTipoEnv, and before showModal.
Currency AbreResultadoOrcamento(int nped, QWidget* parent)
{
    const CabecalhoOrcamento cab = LeCabecalhoOrcamento(nped);
    if (!cab.achado)
        return Currency();
    TFrmAtOrc f(cab, parent);
    nvx::core::contexto().vNPED = nped;
    f.vNPed = nped;
    f.vCF = cab.CLIFORN;
    f.vDtPed = cab.DTPED.isValid() ? formatShortDate(cab.DTPED.date()) : QString();
    f.vTipoEnv = cab.ENV;
    f.vFrete = cab.VLOUTROS;
    f.vAcess = cab.VLACESS;
    f.vTransp = cab.TRANSP;
    // A header with ENV "P", "F" or "C" opens as an order; any other value opens as a quote that
    // can still be marked and recorded.
    if (cab.ENV == QLatin1String("P") || cab.ENV == QLatin1String("F") || cab.ENV == QLatin1String("C")) {
        f.ModoPedido();
        if (!cab.FPG.trimmed().isEmpty() && cab.NSITE < 1)
            f.MostraSinal(SinalOrcamento(nped, cab.NDOCTO));
    }
    // The notes must be in the memo before the window opens, because formShow takes that text as
    // the reference for later changes.
    f.Memo1->setPlainText(cab.OBS);
    f.showModal();
    return f.VlEstornoParcial;
}

} // namespace nvx::orders
