/*
 * Shows how received products are shared out between customer orders and stock, and lets the user
 * filter, sort, search and print that list. Everything works on one dataset, AxRecLv: the
 * constructor builds and connects the widgets, then opens it through abre, and the handlers change
 * its filter, order or cursor in place. Only a new receipt run reads the rows again. The grouping
 * radio governs both the order on screen and the layout on paper. Printing sorts the rows for that
 * grouping first, then turns them into text blocks or hands them to a report.
 */
#include "shipping/atendimento/tfrmpedrec.h"
#include "core/bib/bib_codigos.h"
#include "core/bib/bib_formato.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_textos.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "fiscal/printing/viscupom/tfrmviscupom.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/ui/ui.h"
#include "shipping/atendimento/enderecoparte.h"
#include "shipping/atendimento/saidaimpressao.h"
#include "shipping/atendimento/telarecebimento.h"
#include "shipping/atendimento/textosatendimento.h"
#include "shipping/atendimento/tfrmraxreclv.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace nvx::shipping::atendimento {

using core::DM;
using core::principal;

namespace {

// The field behind each grid column, from left to right. DBGrid1TitleClick uses the clicked
// column's number as an index into this list, so the captions given to the grid must keep the same
// order and count.
const QStringList kCamposPedRec = {QStringLiteral("CLIFORN"), QStringLiteral("SHORTN"), QStringLiteral("NPED"),
                                   QStringLiteral("NBOOK"),   QStringLiteral("ISBN"),   QStringLiteral("TITLE"),
                                   QStringLiteral("QTDE")};

QPushButton* botaoPainel(QWidget* pai, const char* nome, const char* texto, const char* dica)
{
    return core::CriaBotao(pai, nome, texto, 0, dica);
}

} // namespace

TFrmPedRec::TFrmPedRec(QWidget* parent) : TFrmBase(parent), AxRecLv(&DM->connection())
{
    setObjectName(QStringLiteral("FrmPedRec"));
    setWindowTitle(QStringLiteral("Ped Cliente x Recebimento"));
    auto* raiz = new QVBoxLayout(this);
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    g->addWidget(core::CriaRotulo(corpo, "LblInicio", "Início:"), 0, 0);
    Inicio = core::CriaRotulo(corpo, "Inicio");
    g->addWidget(Inicio, 0, 1, 1, 5);
    g->addWidget(core::CriaRotulo(corpo, "LblFim", "Fim:"), 1, 0);
    Fim = core::CriaRotulo(corpo, "Fim");
    g->addWidget(Fim, 1, 1, 1, 5);
    Agrupamento = new core::GrupoRadio(corpo, "Agrupamento", "Agrupar por:", {"Cliente", "Pedido"}, 0);
    g->addWidget(Agrupamento, 0, 6, 2, 2);

    g->addWidget(core::CriaRotulo(corpo, "LblCod", "Cliente:"), 2, 0);
    EdtCF = new QLineEdit(corpo);
    EdtCF->setObjectName(QStringLiteral("EdtCF"));
    EdtCF->setMaxLength(8);
    core::Maiusculas(EdtCF);
    g->addWidget(EdtCF, 2, 1);
    BtnCF = core::CriaBotaoSeletor(corpo, "BtnCF", "&C", "Selecione o cliente");
    g->addWidget(BtnCF, 2, 2);
    LblCF = core::CriaRotulo(corpo, "LblCF", "Todos os clientes");
    g->addWidget(LblCF, 2, 3, 1, 3);
    g->addWidget(core::CriaRotulo(corpo, "LblSecao", "Seção:"), 3, 0);
    EdtSecao = new QComboBox(corpo);
    EdtSecao->setObjectName(QStringLiteral("EdtSecao"));
    // The blank first entry carries empty data, which BtnFiltrarClick takes as no section chosen.
    // The other entries show code and name but carry only the trimmed code, the value compared
    // with SECAO.
    EdtSecao->addItem(QString(), QString());
    QSqlQuery& s = DM->connection().select(QStringLiteral("select codigo, nome from secao order by codigo"));
    while (s.next())
        EdtSecao->addItem(s.value(0).toString().trimmed() + QStringLiteral(" - ") + s.value(1).toString().trimmed(),
                          s.value(0).toString().trimmed());
    // The query is held by reference from the connection, so its result is released here, as soon
    // as the list is filled.
    s.finish();
    g->addWidget(EdtSecao, 3, 1, 1, 3);
    g->addWidget(core::CriaRotulo(corpo, "LblPedido", "Pedido:"), 4, 0);
    EdPedido = new QLineEdit(corpo);
    EdPedido->setObjectName(QStringLiteral("EdPedido"));
    g->addWidget(EdPedido, 4, 1);
    BtnFiltrar = core::CriaBotao(corpo, "BtnFiltrar", "&Filtrar", 0, "Filtra o relatório, mostrando somente este cliente");
    g->addWidget(BtnFiltrar, 4, 6);
    BtnLimpar = core::CriaBotao(corpo, "BtnLimpar", "&Limpar", 0, "Limpa o conteúdo dos critérios de pesquisa");
    g->addWidget(BtnLimpar, 4, 7);
    g->addWidget(core::CriaRotulo(corpo, "LblCodProd", "Código:"), 5, 0);
    EdCodProd = new QLineEdit(corpo);
    EdCodProd->setObjectName(QStringLiteral("EdCodProd"));
    // Thirteen is the length of an EAN-13. As no more characters fit, the textChanged handler
    // below starts the search just when a full barcode is in; a shorter code waits for the button.
    EdCodProd->setMaxLength(13);
    g->addWidget(EdCodProd, 5, 1, 1, 2);
    BtnPesqCod = core::CriaBotao(corpo, "BtnPesqCod", "&Pesquisar", 0, "Pesquisa o produto pelo código");
    g->addWidget(BtnPesqCod, 5, 3);
    g->addWidget(core::CriaRotulo(corpo, "LblNomeCli", "Cliente:"), 6, 0);
    LblCliente = core::CriaRotulo(corpo, "LblCliente");
    g->addWidget(LblCliente, 6, 1, 1, 7);
    DBGrid1 = core::CriaGradeLista(corpo, &AxRecLv, kCamposPedRec,
                                   {QStringLiteral("Cliente"), QStringLiteral("Editora"), QStringLiteral("Pedido"),
                                    QStringLiteral("#Livro"), QStringLiteral("ISBN"), QStringLiteral("Descrição"),
                                    QStringLiteral("Qtde")});
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setToolTip(QStringLiteral("Itens recebidos"));
    g->addWidget(DBGrid1, 7, 0, 1, 8);
    g->setRowStretch(7, 1);
    raiz->addWidget(corpo, 1);

    auto* painel = new QFrame(this);
    painel->setObjectName(QStringLiteral("Panel1"));
    painel->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto* pl = new QHBoxLayout(painel);
    BtnVis = botaoPainel(painel, "BtnVis", "&Novo Rel",
                         "Gera novo relatório a partir do próximo pedido posterior ao relatório atual");
    BtnImp = botaoPainel(painel, "BtnImp", "&Imprimir", "Imprimir Relatório");
    BtnSair = botaoPainel(painel, "BtnSair", "&Sair", "Sair da Rotina");
    pl->addWidget(BtnVis);
    pl->addWidget(BtnImp);
    pl->addWidget(BtnSair);
    pl->addStretch();
    raiz->addWidget(painel);

    Liga(BtnVis, [this] { BtnVisClick(); });
    Liga(BtnImp, [this] { BtnImpClick(); });
    Liga(BtnSair, [this] { close(); });
    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    Liga(BtnCF, [this] { BtnCFClick(); });
    Liga(BtnPesqCod, [this] { BtnPesqCodClick(); });
    core::AoEnter(EdPedido, [this] { BtnFiltrarClick(); });
    // textChanged also fires when the program sets the text, not only when the user types. Code
    // that fills or clears EdtCF itself therefore blocks its signals first.
    connect(EdtCF, &QLineEdit::textChanged, this, [this] { core::Protegido([this] { EdtCFChange(); }); });
    connect(EdCodProd, &QLineEdit::textChanged, this, [this](const QString& t) {
        // A barcode scanner ends on the 13th character.
        if (t.size() == 13)
            core::Protegido([this] { BtnPesqCodClick(); });
    });
    connect(Agrupamento->grupo(), &QButtonGroup::idClicked, this,
            [this] { core::Protegido([this] { AgrupamentoClick(); }); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { core::Protegido([this, c] { DBGrid1TitleClick(c); }); });
    AxRecLv.afterScroll = [this](db::DataSet&) { AxRecLvAfterScroll(); };
    resize(820, 560);

    core::Ampulheta ampulheta;
    // Opened last, because abre writes to the grid and to LblCliente, which must exist by then.
    // The order by customer matches the radio's initial index 0.
    abre(QStringLiteral("a.cliforn, a.publisher, a.title"));
    MostraFaixaRecebimento(Inicio, Fim);
}

TFrmPedRec::~TFrmPedRec() = default;

bool TFrmPedRec::porPedido() const
{
    // Index 1 is "Pedido", the second caption given to GrupoRadio; swapping the captions would
    // swap the meaning of every test on this method.
    return Agrupamento->currentIndex() == 1;
}

QString TFrmPedRec::ordemImpressao() const
{
    // Field names joined by semicolons, as setIndexFieldNames takes them, while abre takes an SQL
    // list with the "a." prefix. On paper the publisher comes second; on screen AgrupamentoClick
    // puts the other grouping field there.
    return porPedido() ? QStringLiteral("NPED;PUBLISHER;TITLE") : QStringLiteral("CLIFORN;PUBLISHER;TITLE");
}

void TFrmPedRec::abre(const QString& ordem)
{
    // Column widths are set after the rows are loaded, and the customer label is refreshed
    // explicitly, so that an empty result clears the name left from the previous one.
    AbreRecebimentos(AxRecLv, ordem);
    core::LarguraColunas(DBGrid1);
    AxRecLvAfterScroll();
}

void TFrmPedRec::AxRecLvAfterScroll()
{
    // With no current row there are no fields to read, so the label is emptied instead. Stock rows
    // are recognised by their customer code and show a fixed word in place of NOMECLI.
    if (!AxRecLv.active() || AxRecLv.isEmpty()) {
        LblCliente->clear();
        return;
    }
    LblCliente->setText(AxRecLv[QStringLiteral("CLIFORN")].asString().trimmed() == CodigoEstoque()
                            ? QStringLiteral("ESTOQUE")
                            : AxRecLv[QStringLiteral("NOMECLI")].asString().trimmed());
}

void TFrmPedRec::BtnVisClick()
{
    // A false result leaves the rows and the date labels as they were. After a new run both are
    // refreshed, with the rows in the order of the grouping selected now.
    if (!NovoRelatorioRecebimentos(DestinoRecebimento::Cliente))
        return;
    abre(porPedido() ? QStringLiteral("a.nped, a.publisher, a.title") : QStringLiteral("a.cliforn, a.publisher, a.title"));
    MostraFaixaRecebimento(Inicio, Fim);
}

void TFrmPedRec::AgrupamentoClick()
{
    // Only re-sorts the rows already loaded; the query is not run again.
    if (AxRecLv.active())
        AxRecLv.setIndexFieldNames(porPedido() ? QStringLiteral("NPED;CLIFORN;TITLE")
                                               : QStringLiteral("CLIFORN;NPED;TITLE"));
}

void TFrmPedRec::DBGrid1TitleClick(int coluna)
{
    if (!AxRecLv.active() || coluna < 0 || coluna >= kCamposPedRec.size())
        return;
    // The clicked field leads and the grouping fields break ties. Column 5 with grouping by
    // customer gives "TITLE;CLIFORN;NPED"; with grouping by order it gives "TITLE;NPED;CLIFORN".
    AxRecLv.setIndexFieldNames(kCamposPedRec[coluna] +
                               (porPedido() ? QStringLiteral(";NPED;CLIFORN") : QStringLiteral(";CLIFORN;NPED")));
}

void TFrmPedRec::EdtCFChange()
{
    const QString codigo = EdtCF->text().trimmed();
    // The stock code is tested before any lookup, since it stands for the shelf and gets a fixed
    // label.
    if (codigo == CodigoEstoque()) {
        LblCF->setText(QStringLiteral("Estoque"));
        return;
    }
    QString nome;
    // A branch code is looked up at any length, as type "X". Failing that, a customer is looked up
    // as type "C" only from six characters on, which spares a query on the first keystrokes. When
    // nothing is found the label goes blank, so no earlier name stays beside a changed code.
    if (!codigo.isEmpty() && Bib::CodigoDeFilial(codigo))
        nome = Bib::NomeCliforn(codigo, QStringLiteral("X"));
    if (nome.isEmpty() && codigo.size() >= 6)
        nome = Bib::NomeCliforn(codigo, QStringLiteral("C"));
    LblCF->setText(nome);
}

void TFrmPedRec::BtnCFClick()
{
    const QVariantMap r = core::escolheEmTela({QStringLiteral("TFrmCliforn"), {}}, this, QStringLiteral("BtnCF"));
    if (!r.isEmpty()) {
        // The selector has already returned the name, so EdtCFChange is kept from looking it up
        // again. An empty map means nothing was chosen, and the code and label stay as they were.
        const QSignalBlocker b(EdtCF);
        EdtCF->setText(r.value(QStringLiteral("CODIGO")).toString());
        LblCF->setText(r.value(QStringLiteral("NOME")).toString());
    }
    EdtCF->setFocus();
}

void TFrmPedRec::BtnFiltrarClick()
{
    if (!AxRecLv.active())
        return;
    const QString codigo = EdtCF->text().trimmed();
    const QString secao = EdtSecao->currentData().toString();
    const QString pedido = EdPedido->text().trimmed();
    // Pressing the button with nothing filled in changes nothing: a filter already active stays
    // on, and BtnLimparClick is the way to remove it.
    if (codigo.isEmpty() && secao.isEmpty() && pedido.isEmpty())
        return;
    // The values are compared as data: an order number with letters matches nothing.
    bool numero = false;
    // toInt gives 0 when it fails, so the flag is needed to keep "12A" from matching rows of order
    // 0. The null test in the filter likewise keeps a typed 0 from matching rows without an order.
    const int nped = pedido.toInt(&numero);
    // Only the first criterion filled in counts, in the order customer, section, order number:
    // with a customer and an order typed, the order is not looked at. The values are captured by
    // copy because the dataset keeps calling the filter after this method has returned.
    AxRecLv.setFilterRecord([=](db::DataSet& d) {
        if (!codigo.isEmpty())
            return d[QStringLiteral("CLIFORN")].asString().trimmed() == codigo;
        if (!secao.isEmpty())
            return d[QStringLiteral("SECAO")].asString().trimmed() == secao;
        return numero && !d[QStringLiteral("NPED")].isNull() && d[QStringLiteral("NPED")].asInteger() == nped;
    });
    AxRecLv.setFiltered(true);
    AxRecLv.first();
    // A filter that lets nothing through is switched off again after the message, so the user is
    // back at the full list and not at an empty grid. A filter active before the click has been
    // replaced by then and does not return.
    if (AxRecLv.isEmpty()) {
        ui::showMessage(QStringLiteral("Não existem itens com estes critérios"));
        AxRecLv.setFiltered(false);
        AxRecLv.first();
    }
    AxRecLvAfterScroll();
}

void TFrmPedRec::BtnLimparClick()
{
    if (AxRecLv.active())
        AxRecLv.setFiltered(false);
    {
        // Without the blocker, clearing the field would run EdtCFChange, whose result for an empty
        // code is a blank label; the text for all customers is set below instead.
        const QSignalBlocker b(EdtCF);
        EdtCF->clear();
    }
    EdPedido->clear();
    LblCF->setText(QStringLiteral("Todos os clientes"));
    AxRecLvAfterScroll();
}

void TFrmPedRec::BtnPesqCodClick()
{
    if (!AxRecLv.active())
        return;
    const QString codigo = EdCodProd->text().trimmed();
    // The grid stays sorted by ISBN after the search, whether or not the code is found, which
    // places equal codes next to each other by customer and order.
    AxRecLv.setIndexFieldNames(QStringLiteral("ISBN;CLIFORN;NPED"));
    if (AxRecLv.locate(QStringLiteral("ISBN"), codigo))
        return;
    QString outro = codigo;
    // Tries the other form of the same book number. From "9780306406157", mid(3, 9) drops the
    // prefix and the final check digit and passes "030640615" to the ISBN-10 formatter. A code of
    // 10 gets "978" in front before it goes to the EAN-13 formatter. Any other length is searched
    // again as typed.
    try {
        if (codigo.size() == 13)
            outro = Bib::FormataISBN10(codigo.mid(3, 9));
        else if (codigo.size() == 10)
            outro = Bib::FormataEAN13(QStringLiteral("978") + codigo);
    } catch (const std::invalid_argument&) {
        // A code that a formatter rejects falls back to what was typed, so the user gets the
        // ordinary not-found message and not an error.
        outro = codigo;
    }
    if (!AxRecLv.locate(QStringLiteral("ISBN"), outro))
        ui::showMessage(QStringLiteral("código não encontrado"));
}

namespace {

// The discount of a row of an order "##,0", four blanks on other rows.
QString descontoLinha(db::DataSet& d, bool deOrdem)
{
    if (!deOrdem)
        return QStringLiteral("    ");
    const double lista = d[QStringLiteral("PRLISTA")].asFloat();
    const double unit = d[QStringLiteral("PRUNIT")].asFloat();
    // A list price of 40 and a unit price of 30 give (1 - 0.75) * 100 = 25. A list price of zero
    // or less yields 0, which avoids the division; a unit price above the list price gives a
    // negative discount.
    return Bib::FormataNumero("##,0", lista > 0 ? (1 - unit / lista) * 100 : 0);
}

} // namespace

bool TFrmPedRec::ImpMatricial()
{
    // Sets the page size on the printer form. The page width is not fixed here: it reaches
    // paginasTexto as the callback's first argument.
    const auto pagina = [](posprinter::TFrmVisCupom& c) {
        c.QtLinhasPag = 33;
        c.LimLinhas = 28;
    };
    return ImprimePaginasTexto(this, pagina, [this](int l, int) { return paginasTexto(l); });
}

QList<PaginaTexto> TFrmPedRec::paginasTexto(int l)
{
    const bool pedido = porPedido();
    ListaTexto lista;
    lista.titulo = QStringLiteral("Pedidos de Cliente x Recebimento");
    lista.colunas = pedido ? QStringLiteral("Editora Codigo ISBN           Descricao")
                           : QStringLiteral("Editora Pedido  Codigo ISBN           Descricao");
    // The ten characters held back are the width of " Desc Qtde", matching the two right-aligned
    // fields of five that end each item line.
    lista.larguraColunas = l - 10;
    lista.sufixoColunas = QStringLiteral(" Desc Qtde");

    QList<BlocoTexto> blocos;
    int geral = 0;
    int pedidoAtual = -1;
    for (AxRecLv.first(); !AxRecLv.eof(); AxRecLv.next()) {
        const int nped = AxRecLv[QStringLiteral("NPED")].asInteger(); // stock rows count as order 0
        const QString codigo = AxRecLv[QStringLiteral("CLIFORN")].asString().trimmed();
        const bool estoque = codigo == CodigoEstoque();
        // A change of order number from one row to the next opens a block, with its own heading
        // and total. The empty-list test makes sure the first row opens one whatever its number,
        // so blocos.last() below always has an element.
        if (blocos.isEmpty() || nped != pedidoAtual) {
            pedidoAtual = nped;
            BlocoTexto b;
            b.rotuloTotal = QStringLiteral("Total do Pedido");
            if (estoque) {
                b.parte << QStringLiteral("Nome: ESTOQUE");
            } else {
                const QString nome = codigo + QStringLiteral(" - ") + AxRecLv[QStringLiteral("NOMECLI")].asString().trimmed();
                b.parte << (pedido ? QString(QStringLiteral("Pedido: ") + QString::number(nped) +
                                             QStringLiteral("  Nome: ") + nome)
                                   : QString(QStringLiteral("Nome: ") + nome));
                // Address and carrier are read only when a block opens, so the queries run once
                // per block and not once per item.
                const EnderecoParte e =
                    LeEnderecoParte(DM->connection(), codigo, AxRecLv[QStringLiteral("ENTREGA")].asInteger());
                b.parte << e.linha();
                // The inner join returns no row for a customer without a registered carrier, and
                // the line is then left out. Branches are stored under type "X" and customers
                // under "C", so the type has to go with the code.
                QSqlQuery& t = DM->connection().select(
                    QStringLiteral("select t.nome from cliforn c join transp t on t.codigo = c.transp "
                                   "where c.codigo = ? and c.tipo = ?"),
                    {codigo, Bib::CodigoDeFilial(codigo) ? QStringLiteral("X") : QStringLiteral("C")});
                if (t.next())
                    b.parte << QStringLiteral("Transportadora: ") + t.value(0).toString().trimmed();
                t.finish();
            }
            blocos.append(b);
        }
        // Fetched after the append, because appending can move the list's elements and would leave
        // an earlier reference dangling.
        BlocoTexto& b = blocos.last();
        // Decides whether the row shows a discount: grouped by order, it needs an order number
        // above 0; grouped by customer, it must not be a stock row.
        const bool deOrdem = pedido ? nped > 0 : !estoque;
        const QString titulo = Bib::RetiraAcentos(AxRecLv[QStringLiteral("TITLE")].asString());
        const int qtde = AxRecLv[QStringLiteral("QTDE")].asInteger();
        QString linha = Esq(AxRecLv[QStringLiteral("SHORTN")].asString().trimmed(), 8);
        if (!pedido)
            linha += Esq(estoque ? QString() : QString::number(nped), 8);
        // What is left for the title after the fixed fields: 8 + 7 + 14 + 5 + 5 = 39, plus 8 for
        // the order number when grouping by customer. A line of 80 leaves 41 or 33 characters. The
        // floor of 0 keeps a narrow line from producing a negative width.
        const int t = std::max(0, l - (pedido ? 39 : 47));
        linha += Esq(AxRecLv[QStringLiteral("NBOOK")].asString().trimmed(), 7) +
                 Esq(AxRecLv[QStringLiteral("ISBN")].asString().trimmed(), 14) + Esq(titulo.left(t), t) +
                 Dir(descontoLinha(AxRecLv, deOrdem), 5) + Dir(QString::number(qtde), 5);
        b.itens << linha;
        b.total += qtde;
        geral += qtde;
    }
    // The walk moved the cursor of the dataset that the grid shows, so it is put back on the first
    // row.
    AxRecLv.first();
    return PaginasTexto(CabecalhoDaEmpresa(l), lista, blocos, FechamentoTotal(l, geral, QLatin1Char('=')));
}

void TFrmPedRec::BtnImpClick()
{
    if (!AxRecLv.active() || AxRecLv.isEmpty())
        return;
    if (!ConfirmaImpressora(QStringLiteral("Impressão de Pedidos OK")))
        return;
    // Must come before both paths, since the text pages and the report take the rows in dataset
    // order. The grid keeps this order after printing.
    AxRecLv.setIndexFieldNames(ordemImpressao());
    core::Ampulheta ampulheta;
    if (ImpressoraDeTexto()) {
        ImpMatricial();
        return;
    }
    TFrmRAxRecLv r(AxRecLv, porPedido(), this);
    // The wait cursor goes off before the report is shown, so it does not stay on while the user
    // is reading it.
    ampulheta.desliga();
    MostraRelatorioRecebimento(r, windowTitle(), SaidaRelatorio);
    AxRecLv.first();
}

} // namespace nvx::shipping::atendimento
