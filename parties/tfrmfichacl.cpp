/*
 * Shows the history of one customer on tabs and prints four of them. A code typed or picked in
 * DBCF loads the customer's row into DM->CF and empties the tabs; BtnFiltrarClick then records the
 * code in codigo_, runs the queries and decides which tabs appear. The product filter, the saving
 * of notes and the reports work afterwards on those loaded sets and on codigo_, not on whatever
 * DBCF holds by then. CF, Clientes, Contatos and Alunos belong to the data module and are only
 * borrowed here.
 */
#include "parties/tfrmfichacl.h"

#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "parties/componentesficha.h"
#include "parties/tfrmrelficha.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/datasetmodel.h"
#include "platform/ui/ui.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::parties {

using core::DM;

namespace {

QLabel* valor(QWidget* pai, const char* nome, const char* texto)
{
    return core::CriaRotulo(pai, nome, texto);
}

// "S" in red or "N" in blue for a title sent to collection.
class PintorCobranca : public QStyledItemDelegate {
public:
    PintorCobranca(db::DataSet& ds, QObject* pai) : QStyledItemDelegate(pai), ds_(ds) {}
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& i) const override
    {
        QStyledItemDelegate::paint(p, opt, QModelIndex());
        // The flag is read straight from the dataset by the view's row number, so the grid must
        // list the rows in dataset order; sorting only the view would put letters on the wrong
        // titles. A null COBRANCA counts as not sent and gives "N".
        const QVariant v = ds_.valueAt(i.row(), ds_.fieldByName(QStringLiteral("COBRANCA")).index());
        const bool cobranca = !v.isNull() && v.toBool();
        // The painter is shared with the cells drawn next, so the pen colour has to be undone.
        p->save();
        p->setPen(cobranca ? Qt::red : Qt::blue);
        p->drawText(opt.rect.adjusted(9, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                    cobranca ? QStringLiteral("S") : QStringLiteral("N"));
        p->restore();
    }

private:
    // Borrowed, not owned: the dataset must live for as long as cells are painted.
    db::DataSet& ds_;
};

QString dinheiro(double v)
{
    return formatMoney(v, 2);
}

} // namespace

// The queries get their connection and AxReserva is set up before criaComponentes, which binds the
// grids to them. AxReserva is missing from the connection loop because CriaListaReservas prepares
// it and CarregaReservasCl fills it.
TFrmFichacl::TFrmFichacl(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmFichacl"));
    setWindowTitle(QStringLiteral("Histórico/Ficha de Cliente"));
    resize(800, 560);
    db::Connection* c = &DM->connection();
    for (db::Query* q : {&FichaLv, &FichaFin, &MovFin, &TRec, &CredCl, &TCredCl})
        q->setConnection(c);
    CriaListaReservas(AxReserva);
    AxReserva.close();
    criaComponentes();
    // Passing BtnImp as the sender makes the comparison with BtnVis in BtnVisClick false, which is
    // how the two buttons differ.
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    // TabProdutos becomes current before the other seven tabs are hidden, so the screen opens on a
    // visible one. The pages are hidden rather than removed, which keeps indexOf valid when
    // BtnFiltrarClick shows them again.
    PG->setCurrentWidget(TabProdutos);
    for (QWidget* aba : {OBS, Contatos, TabEscola})
        PG->setTabVisible(PG->indexOf(aba), false);
    for (QWidget* aba : {Financ, TabRec, Reservas, TabCredCli})
        PG->setTabVisible(PG->indexOf(aba), false);
}

// Contatos and CF belong to the data module and would stay open after this form is gone, unlike
// the form's own queries. DM is tested because the form may be destroyed after the data module at
// shutdown.
TFrmFichacl::~TFrmFichacl()
{
    if (DM) {
        DM->Contatos.close();
        DM->CF.close();
    }
}

// Builds the header line, then one block per tab, and connects the signals at the end, when the
// widgets the handlers use exist. The blocks only limit the local names; the widgets live on
// through their parents.
void TFrmFichacl::criaComponentes()
{
    auto* corpo = new QWidget(this);
    auto* lay = new QVBoxLayout(corpo);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Cliente:"), corpo));
    DBCF = new QLineEdit(corpo);
    DBCF->setObjectName(QStringLiteral("DBCF"));
    core::Maiusculas(DBCF);
    topo->addWidget(DBCF);
    BtnCF = core::CriaBotao(corpo, "BtnCF", "&C", 0, "Selecione o cliente");
    // In a dialog, Enter inside an edit also clicks an auto-default button. Turning that off
    // leaves Enter to the returnPressed handlers connected below.
    BtnCF->setAutoDefault(false);
    topo->addWidget(BtnCF);
    LblCF = valor(corpo, "LblCF", "");
    topo->addWidget(LblCF, 1);
    LbSPC = valor(corpo, "LbSPC", "SPC/SERASA");
    QFont negrito = LbSPC->font();
    negrito.setBold(true);
    LbSPC->setFont(negrito);
    LbSPC->setStyleSheet(QStringLiteral("color: red"));
    // Hidden until nomeDoCodigo finds the SPC flag set on the customer.
    LbSPC->setVisible(false);
    topo->addWidget(LbSPC);
    EdtInicio = DataInicialFicha(corpo, topo);
    BtnFiltrar = core::CriaBotao(corpo, "BtnFiltrar", "&Filtrar");
    BtnFiltrar->setAutoDefault(false);
    topo->addWidget(BtnFiltrar);
    lay->addLayout(topo);

    PG = new QTabWidget(corpo);
    PG->setObjectName(QStringLiteral("PG"));
    lay->addWidget(PG, 1);
    const auto aba = [this](const char* nome, const char* titulo) { return AbaFicha(PG, nome, titulo); };
    Financ = aba("Financ", "&Financeiro");
    TabProdutos = aba("TabProdutos", "&Produtos");
    TabRec = aba("TabRec", "&A Receber");
    Reservas = aba("Reservas", "&Reservas");
    OBS = aba("OBS", "&Observações");
    Contatos = aba("Contatos", "&Contatos");
    TabEscola = aba("TabEscola", "&Escola/Alunos");
    TabCredCli = aba("TabCredCli", "C&red Cliente");

    // Financeiro
    {
        auto* l = new QVBoxLayout(Financ);
        GrdFin = GradeFicha(Financ, "GrdFin", FichaFin,
                       {"DATA", "FILIAL", "DESCRICAO", "NDOCTO", "DTVENCTO", "DEB", "CRED", "SALDO"},
                       {"Data", "Fi", "DESCRICAO", "NDOCTO", "Dt Vencto", u8("Débitos"), u8("Créditos"), "Saldo"});
        l->addWidget(GrdFin, 1);
        auto* r = new QHBoxLayout;
        r->addStretch();
        r->addWidget(new QLabel(QStringLiteral("Saldo:"), Financ));
        LblSaldo = valor(Financ, "LblSaldo", "0,00");
        r->addWidget(LblSaldo);
        l->addLayout(r);
    }
    // Produtos
    {
        auto* l = new QVBoxLayout(TabProdutos);
        auto* busca = new QHBoxLayout;
        const auto edit = [&](const char* nome) {
            auto* e = new QLineEdit(TabProdutos);
            e->setObjectName(QString::fromLatin1(nome));
            busca->addWidget(e);
            return e;
        };
        EdtCod = edit("EdtCod");
        EdtAutor = edit("EdtAutor");
        EdtTit = edit("EdtTit");
        BtnPesq = core::CriaBotao(TabProdutos, "BtnPesq", "&Pesquisar");
        BtnFiltrarLv = core::CriaBotao(TabProdutos, "BtnFiltrarLv", "Fil&trar");
        FiltraExa = core::CriaBotao(TabProdutos, "FiltraExa", "Exame", 0, "Filtra Livros em exame");
        FiltraEv = core::CriaBotao(TabProdutos, "FiltraEv", "Congresso", 0, "Filtra Livros em congresso");
        for (QPushButton* b : {BtnPesq, BtnFiltrarLv, FiltraExa, FiltraEv}) {
            b->setAutoDefault(false);
            busca->addWidget(b);
        }
        // Checkable, so each button holds its own on or off state, which the click handlers read.
        // Both stay disabled until BtnFiltrarClick finds quantities for them.
        FiltraExa->setCheckable(true);
        FiltraEv->setCheckable(true);
        FiltraExa->setEnabled(false);
        FiltraEv->setEnabled(false);
        l->addLayout(busca);
        // Field names and titles pair up by position. QTBAIXA is column 7 counting from zero (DATA
        // is 0), and BtnFiltrarClick and aplicaFiltro hide it by that number, so a column inserted
        // before it means changing the number there.
        GrdLv = GradeFicha(TabProdutos, "GrdLv", FichaLv,
                      {"DATA", "FILIAL", "NBOOK", "NOME", "NF", "OP", "QTDE", "QTBAIXA", "USUARIO"},
                      {"Data", "Fi", "#Livro", u8("Descrição"), "NFiscal", u8("Operação"), "Qtde", "Baixa", "Operador"});
        l->addWidget(GrdLv, 1);
        auto* t = new QGridLayout;
        // Each group takes three grid columns, for title, quantity and amount, hence the starts 0,
        // 3 and 6: par(3, ...) fills columns 3, 4 and 5.
        const auto par = [&](int col, const char* titulo, QLabel*& qt, const char* nqt, QLabel*& v, const char* nv) {
            t->addWidget(new QLabel(QString::fromUtf8(titulo), TabProdutos), 0, col);
            qt = valor(TabProdutos, nqt, "0");
            v = valor(TabProdutos, nv, "0,00");
            t->addWidget(qt, 0, col + 1);
            t->addWidget(v, 0, col + 2);
        };
        par(0, "Exame:", LblQtExame, "LblQtExame", LblExame, "LblExame");
        par(3, "Congresso:", LblQtCongr, "LblQtCongr", LblCongr, "LblCongr");
        par(6, "Vendas:", LblQtVendas, "LblQtVendas", LblVendas, "LblVendas");
        l->addLayout(t);
    }
    // A Receber
    {
        auto* l = new QVBoxLayout(TabRec);
        GrdRec = GradeFicha(TabRec, "GrdRec", MovFin,
                       {"DTPGTO", "FILIAL", "NPED", "NF", "SERIE", "FPG", "BANCO", "NROBANCO", "VLVENCTO", "VLACRESC",
                        "VLDESC", "VLPGTO", "COBRANCA"},
                       {"DTPGTO", "Fi", "NPED", "Nfiscal", "S", "Pgt", "Bco/Cart", "Boleto", "Vl Vencto",
                        "Multa+Juros", "Desconto", "VLPGTO", "Cobr"});
        // Column 12 is COBRANCA, the last of the thirteen above; the number must follow any change
        // to that list. The view does not take ownership of a delegate, so GrdRec is given as its
        // parent to delete it.
        GrdRec->setItemDelegateForColumn(12, new PintorCobranca(MovFin, GrdRec));
        GrdRec->setColumnWidth(12, 28);
        l->addWidget(GrdRec, 1);
        auto* r = new QHBoxLayout;
        r->addStretch();
        r->addWidget(new QLabel(QStringLiteral("Saldo:"), TabRec));
        // Each pair holds the address of a member pointer, so the loop can store the new label in
        // the member itself.
        for (auto [lbl, nome] : {std::pair{&LblTBruto, "TBruto"}, std::pair{&LblAcresc, "Acresc"},
                                 std::pair{&LblDesconto, "Desconto"}, std::pair{&LblTotal, "Total"}}) {
            *lbl = valor(TabRec, nome, "0,00");
            r->addWidget(*lbl);
        }
        l->addLayout(r);
    }
    // Reservas
    {
        auto* l = new QVBoxLayout(Reservas);
        GrdRes = GradeFicha(Reservas, "GrdRes", AxReserva,
                       {"dtped", "filial", "NPED", "nbook", "title", "qtde", "prunit", "DtPedFF", "Fornec", "usuario"},
                       {"Data", "Fi", "Reserva", "#Livro", u8("Título"), "Qtde", u8("Preço"), "DtPed", "Fornec",
                        "Operador"});
        l->addWidget(GrdRes, 1);
        auto* r = new QHBoxLayout;
        r->addStretch();
        r->addWidget(new QLabel(QStringLiteral("Reservado:"), Reservas));
        LblTotalRes = valor(Reservas, "LblTotalRes", "0");
        LblValorRes = valor(Reservas, "LblValorRes", "0,00");
        r->addWidget(LblTotalRes);
        r->addWidget(LblValorRes);
        l->addLayout(r);
    }
    // Observações
    {
        auto* l = new QVBoxLayout(OBS);
        PgObs = new QTabWidget(OBS);
        PgObs->setObjectName(QStringLiteral("PgObs"));
        Memo1 = new QPlainTextEdit;
        Memo1->setObjectName(QStringLiteral("Memo1"));
        // The history is only read here; new text is typed in Memo2 and reaches the history
        // through BtnGravarClick.
        Memo1->setReadOnly(true);
        PgObs->addTab(Memo1, QStringLiteral("Histórico"));
        auto* nova = new QWidget;
        auto* nl = new QVBoxLayout(nova);
        Memo2 = new QPlainTextEdit(nova);
        Memo2->setObjectName(QStringLiteral("Memo2"));
        nl->addWidget(Memo2, 1);
        auto* b = new QHBoxLayout;
        BtnGravar = core::CriaBotao(nova, "BtnGravar", "&Gravar");
        BtnLimpar = core::CriaBotao(nova, "BtnLimpar", "&Limpar");
        b->addWidget(BtnGravar);
        b->addWidget(BtnLimpar);
        nl->addLayout(b);
        PgObs->addTab(nova, QStringLiteral("Nova Observação"));
        l->addWidget(PgObs);
    }
    // Contatos
    {
        auto* l = new QVBoxLayout(Contatos);
        // Page 0 is the list and page 1 the details of one contact. The handlers below switch by
        // these numbers, so the order of the addWidget calls matters.
        PgContatos = new QStackedWidget(Contatos);
        PgContatos->setObjectName(QStringLiteral("PgContatos"));
        auto* lista = new QWidget;
        auto* ll = new QVBoxLayout(lista);
        GrdContatos = GradeFicha(lista, "GrdContatos", DM->Contatos, {"NOME", "DEPTO", "CARGO", "TELEFONE", "CELULAR"}, {});
        ll->addWidget(GrdContatos, 1);
        BtnAltContatos = core::CriaBotao(lista, "BtnAltContatos", "&Ver dados completos");
        ll->addWidget(BtnAltContatos);
        PgContatos->addWidget(lista);
        auto* detalhe = new QWidget;
        auto* dl = new QGridLayout(detalhe);
        int linha = 0;
        for (const char* c : {"NOME", "DEPTO", "CARGO", "EMAIL", "TELEFONE", "CELULAR", "DTNASC"}) {
            dl->addWidget(new QLabel(QString::fromLatin1(c), detalhe), linha, 0);
            auto* e = new QLineEdit(detalhe);
            // The object name is how the handler below finds the edit again, as "DBCont" plus the
            // column name. Both column lists must agree: findChild returns null for a name not
            // created here, and the handler uses the result unchecked.
            e->setObjectName(QStringLiteral("DBCont") + QString::fromLatin1(c));
            e->setReadOnly(true);
            dl->addWidget(e, linha++, 1);
        }
        BtnOKContatos = core::CriaBotao(detalhe, "BtnOKContatos", "Voltar");
        // After the loop linha is 7, the row below the seven fields in rows 0 to 6.
        dl->addWidget(BtnOKContatos, linha, 1);
        PgContatos->addWidget(detalhe);
        l->addWidget(PgContatos);
    }
    // Escola/Alunos
    {
        auto* l = new QVBoxLayout(TabEscola);
        LblEscola = valor(TabEscola, "LblEscola", "");
        l->addWidget(LblEscola);
        GrdAlunos = GradeFicha(TabEscola, "GrdAlunos", DM->Alunos, {"NOME", "SERIE", "CELULAR"},
                          {"Nome do Aluno", u8("Série"), "Celular"});
        l->addWidget(GrdAlunos, 1);
    }
    // Créditos
    {
        auto* l = new QVBoxLayout(TabCredCli);
        GrdCred = GradeFicha(TabCredCli, "GrdCred", CredCl,
                        {"DTPED", "FILIAL", "NPED", "NF", "VLNF", "DESCRICAO", "USUARIO", "CREDITO", "VLBAIXA"},
                        {"Data", "Fil", "Pedido", "N.Fiscal", "Valor NF", u8("Descrição"), u8("Usuário"), u8("Crédito"),
                         "Empenhado"});
        l->addWidget(GrdCred, 1);
        auto* r = new QHBoxLayout;
        r->addStretch();
        r->addWidget(new QLabel(QStringLiteral("Crédito Cliente"), TabCredCli));
        LblCredito = valor(TabCredCli, "Credito", "0,00");
        r->addWidget(LblCredito);
        r->addWidget(new QLabel(QStringLiteral("Empenhado"), TabCredCli));
        LblEmpenhado = valor(TabCredCli, "Empenhado", "0,00");
        r->addWidget(LblEmpenhado);
        r->addWidget(new QLabel(QStringLiteral("Disponível:"), TabCredCli));
        LblDisponivel = valor(TabCredCli, "Saldo", "0,00");
        r->addWidget(LblDisponivel);
        l->addLayout(r);
    }
    // Position 1 puts the body below the first item of the base form's layout. The cast is
    // unchecked, so the base form has to keep a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, corpo, 1);

    Liga(BtnCF, [this] {
        const QVariantMap escolhido = core::escolheEmTela(
            {QStringLiteral("TFrmCliforn"), {{QString(), QStringLiteral("AbIncluir"), false}}}, this,
            QStringLiteral("BtnCFClick"));
        if (escolhido.isEmpty())
            return;
        DBCF->setText(escolhido.value(QStringLiteral("CODIGO")).toString());
        nomeDoCodigo();
        // When setText changed the code, the textChanged handler may have run Limpar, which moves
        // the focus to BtnFiltrar; this brings it back to the code.
        DBCF->setFocus();
    });
    connect(DBCF, &QLineEdit::textChanged, this, [this](const QString& t) {
        // No lookup happens before the sixth character: "12345" is ignored, "123456" is searched.
        // Only a code that is found replaces the name and empties the tabs, so half-typed input
        // does not wipe the customer on screen.
        if (t.trimmed().size() > 5 && Bib::AbreCliforn(QStringLiteral("C"), t.trimmed())) {
            nomeDoCodigo();
            Limpar();
        }
    });
    // Enter accepts a code of any length but loads no tabs; it only moves to BtnFiltrar, where the
    // user starts the queries.
    connect(DBCF, &QLineEdit::returnPressed, this, [this] {
        if (Bib::AbreCliforn(QStringLiteral("C"), DBCF->text().trimmed()))
            BtnFiltrar->setFocus();
    });
    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnPesq, [this] { BtnPesqClick(); });
    for (QLineEdit* e : {EdtCod, EdtAutor, EdtTit})
        connect(e, &QLineEdit::returnPressed, this, [this] { BtnPesq->click(); });
    Liga(BtnFiltrarLv, [this] { BtnFiltrarLvClick(); });
    Liga(FiltraExa, [this] { FiltraExaClick(); });
    Liga(FiltraEv, [this] { FiltraEvClick(); });
    Liga(BtnGravar, [this] { BtnGravarClick(); });
    Liga(BtnLimpar, [this] { Memo2->clear(); });
    // One handler serves both the button and a double click on the grid.
    const auto detalhe = [this] {
        PgContatos->setCurrentIndex(1);
        auto& c = DM->Contatos;
        if (!c.active() || c.isEmpty())
            return;
        // Without a current row the first contact is shown. View rows count from 0 and record
        // numbers from 1, so row 2 of the grid is record 3.
        const int linha = GrdContatos->currentIndex().isValid() ? GrdContatos->currentIndex().row() : 0;
        c.setRecNo(linha + 1);
        for (const char* nome : {"NOME", "DEPTO", "CARGO", "EMAIL", "TELEFONE", "CELULAR", "DTNASC"}) {
            auto* e = findChild<QLineEdit*>(QStringLiteral("DBCont") + QString::fromLatin1(nome));
            const db::Field& f = c[QString::fromLatin1(nome)];
            // Dates are formatted apart so that they appear in the short date form; a null leaves
            // the edit empty.
            e->setText(f.isNull() ? QString()
                                  : (f.type() == db::FieldType::Date ? formatShortDate(f.asDate()) : f.asString()));
        }
        findChild<QLineEdit*>(QStringLiteral("DBContNOME"))->setFocus();
    };
    Liga(BtnAltContatos, detalhe);
    connect(GrdContatos, &QTableView::doubleClicked, this, detalhe);
    Liga(BtnOKContatos, [this] { PgContatos->setCurrentIndex(0); });
}

// Reads the row that AbreCliforn last left in DM->CF, so it has to be called after a successful
// lookup. A null SPC flag counts as not set and hides the warning.
void TFrmFichacl::nomeDoCodigo()
{
    LblCF->setText(DM->CF[QStringLiteral("NOME")].asString());
    const db::Field& spc = DM->CF[QStringLiteral("SPC")];
    LbSPC->setVisible(!spc.isNull() && spc.asBoolean());
}

void TFrmFichacl::Limpar()
{
    // DM->CF is left out of the list: it holds the customer just found, whose name is already on
    // the screen.
    for (db::DataSet* d : std::initializer_list<db::DataSet*>{&FichaLv, &FichaFin, &MovFin, &TRec, &DM->Alunos,
                                                              &DM->Contatos, &CredCl, &TCredCl, &AxReserva})
        d->close();
    Memo1->clear();
    Memo2->clear();
    totais = {};
    // Until the next BtnFiltrarClick there is no loaded customer, and BtnGravarClick refuses to
    // save a note while this is empty.
    codigo_.clear();
    mostraTotais();
    BtnFiltrar->setFocus();
}

// Only copies totais and vSaldo to the labels, so both must be up to date before the call. The
// receivable, reservation and credit labels are written by BtnFiltrarClick itself.
void TFrmFichacl::mostraTotais()
{
    LblQtExame->setText(QString::number(totais.qtExame));
    LblQtCongr->setText(QString::number(totais.qtCongr));
    LblQtVendas->setText(QString::number(totais.qtVendas));
    LblExame->setText(dinheiro(totais.exame));
    LblCongr->setText(dinheiro(totais.congr));
    LblVendas->setText(dinheiro(totais.vendas));
    LblSaldo->setText(dinheiro(vSaldo));
}

void TFrmFichacl::BtnFiltrarClick()
{
    const QString codigo = DBCF->text().trimmed();
    if (codigo.isEmpty()) {
        ui::ui().message(QStringLiteral("Atenção"), QStringLiteral("Selecione um cliente antes de continuar"),
                         ui::Icon::Warning);
        return;
    }
    core::Ampulheta ampulheta;
    db::Connection& conn = DM->connection();
    // An unknown code does not stop the queries, which filter by the code alone; existe only
    // guards the fields read from DM->CF, such as the school and the notes.
    const bool existe = Bib::AbreCliforn(QStringLiteral("C"), codigo);
    // From here on the notes and reports use this copy, so a different code typed in DBCF without
    // filtering cannot mix two customers.
    codigo_ = codigo;
    totais = CarregaProdutosCl(conn, codigo, EdtInicio->date(), FichaLv);
    filtroExame_ = filtroEvento_ = false;
    FiltraExa->setChecked(false);
    FiltraEv->setChecked(false);
    // The caption is also the state of the button: BtnFiltrarLvClick compares it to choose between
    // filtering and clearing, so it must match that text exactly, ampersand included.
    BtnFiltrarLv->setText(QStringLiteral("Fil&trar"));
    GrdLv->setColumnHidden(7, true);

    // The list and the totals share this condition, so both start from the same unsettled titles.
    // The totals also demand a null NOMINAL: of two titles of 100,00, one with NOMINAL filled, the
    // grid shows both but the total counts 100,00.
    const QString condRec = QStringLiteral(
        "from MOVFIN where CLIFORN = :cod and TIPO = 'C' and BAIXA = 'N' and FPG in ('BR', 'DC', 'BS', 'RR')");
    MovFin.setSql(QStringLiteral("select * ") + condRec + QStringLiteral(" order by DTPGTO"));
    MovFin.setParam(QStringLiteral("cod"), codigo);
    MovFin.open();
    TRec.setSql(QStringLiteral("select sum(VLVENCTO) as TBRUTO, sum(VLPGTO) as TOTAL, sum(VLACRESC) as ACRESC, "
                               "sum(VLDESC) as DESCONTO ") +
                condRec + QStringLiteral(" and NOMINAL is null"));
    TRec.setParam(QStringLiteral("cod"), codigo);
    TRec.open();
    // A select of sums returns one row even when no title matches, so the fields can be read
    // without testing for an empty set. For the same reason the tab's visibility below is decided
    // by MovFin and not by TRec.
    LblTBruto->setText(dinheiro(TRec[QStringLiteral("TBRUTO")].asFloat()));
    LblAcresc->setText(dinheiro(TRec[QStringLiteral("ACRESC")].asFloat()));
    LblDesconto->setText(dinheiro(TRec[QStringLiteral("DESCONTO")].asFloat()));
    LblTotal->setText(dinheiro(TRec[QStringLiteral("TOTAL")].asFloat()));

    // Kept in a member because the reservations report prints these totals later.
    reservas = CarregaReservasCl(conn, codigo, AxReserva);
    LblTotalRes->setText(formatMoney(reservas.qtde, 0));
    LblValorRes->setText(dinheiro(reservas.valor));

    // Must be set before mostraTotais runs at the end, which writes it to LblSaldo.
    vSaldo = CarregaFinanceiroCl(conn, codigo, FichaFin);

    // School and students.
    const QString escola = existe ? DM->CF[QStringLiteral("INSTITUICAO")].asString().trimmed() : QString();
    LblEscola->clear();
    if (!escola.isEmpty()) {
        const QString nome = conn.scalar(QStringLiteral("select NOME from CLIFORN where CODIGO = ? and TIPO = 'C'"),
                                         {escola})
                                 .toString();
        LblEscola->setText(QStringLiteral("Escola: ") + escola + QStringLiteral(" - ") + nome);
    }
    // Alunos, like Contatos below, is a data module set that may hold another query, so it is
    // closed and given its SQL again on each filtering.
    DM->Alunos.close();
    DM->Alunos.setSql(QStringLiteral("select * from ALUNOS where CODIGO = :cod order by NOME"));
    DM->Alunos.setParam(QStringLiteral("cod"), codigo);
    DM->Alunos.open();
    // The students alone decide whether the tab appears; the school line does not open it by
    // itself.
    PG->setTabVisible(PG->indexOf(TabEscola), !DM->Alunos.isEmpty());

    Memo1->setPlainText(existe ? DM->CF[QStringLiteral("OBS")].asString() : QString());
    Memo2->clear();
    // Shown even without any notes, since this tab is also where the first one is typed.
    PG->setTabVisible(PG->indexOf(OBS), true);

    DM->Contatos.close();
    DM->Contatos.setSql(QStringLiteral("select * from CONTATOS where CODIGO = :cod and TIPO = 'C' order by NOME"));
    DM->Contatos.setParam(QStringLiteral("cod"), codigo);
    DM->Contatos.open();
    // Back to the list, because the detail page still shows a contact of the customer loaded
    // before.
    PgContatos->setCurrentIndex(0);
    PG->setTabVisible(PG->indexOf(Contatos), true);

    const QString condCred = QStringLiteral("from CREDCL where CLIFORN = :cod and BAIXA = 'N'");
    CredCl.setSql(QStringLiteral("select * ") + condCred + QStringLiteral(" order by DTPED, NREG"));
    CredCl.setParam(QStringLiteral("cod"), codigo);
    CredCl.open();
    // The coalesce keeps credits with a null VLBAIXA in the balance, since subtracting null gives
    // null and sum skips it. With credits of 100 (VLBAIXA null) and 50 (VLBAIXA 20) the balance is
    // 130; without it, only 30.
    TCredCl.setSql(QStringLiteral("select sum(CREDITO) as CREDITO, sum(VLBAIXA) as EMPENHADO, "
                                  "sum(CREDITO - coalesce(VLBAIXA, 0)) as SALDO ") +
                   condCred);
    TCredCl.setParam(QStringLiteral("cod"), codigo);
    TCredCl.open();
    LblCredito->setText(dinheiro(TCredCl[QStringLiteral("CREDITO")].asFloat()));
    LblEmpenhado->setText(dinheiro(TCredCl[QStringLiteral("EMPENHADO")].asFloat()));
    LblDisponivel->setText(dinheiro(TCredCl[QStringLiteral("SALDO")].asFloat()));

    mostraTotais();
    // Visibility is decided last, once the sets are open. These four tabs appear only when they
    // have rows, so a tab shown for the previous customer disappears if the new one has none.
    PG->setTabVisible(PG->indexOf(Financ), !FichaFin.isEmpty());
    PG->setTabVisible(PG->indexOf(TabRec), !MovFin.isEmpty());
    PG->setTabVisible(PG->indexOf(Reservas), !AxReserva.isEmpty());
    PG->setTabVisible(PG->indexOf(TabCredCli), !CredCl.isEmpty());
    // An exam or congress view is offered only when the loaded totals hold a quantity for it.
    FiltraExa->setEnabled(totais.qtExame > 0);
    FiltraEv->setEnabled(totais.qtCongr > 0);
}

void TFrmFichacl::aplicaFiltro()
{
    // The product typed restricts every view; the exam or event view adds its open rows.
    const QString produto = EdtCod->text().trimmed();
    // With both buttons down the exam view wins; with neither, vista is empty and the product is
    // the only restriction.
    const QString vista = filtroExame_ ? QStringLiteral("Exame") : filtroEvento_ ? QStringLiteral("EnvCongr") : QString();
    FiltraProdutosFicha(FichaLv, produto, vista);
    // The settled quantity matters only in the exam and congress views, so its column is hidden in
    // the plain list.
    GrdLv->setColumnHidden(7, vista.isEmpty());
}

// One button works as a switch: it filters the product rows by the typed code or, when its caption
// is "&Limpar", takes the filter off. Both refusals send the focus to the control the user has to
// use next.
void TFrmFichacl::BtnFiltrarLvClick()
{
    if (DBCF->text().trimmed().isEmpty()) {
        ui::ui().message(QStringLiteral("Atenção"), QStringLiteral("Selecione e filtre o cliente antes de continuar"),
                         ui::Icon::Warning);
        DBCF->setFocus();
        return;
    }
    if (!preenchida()) {
        ui::ui().message(QStringLiteral("Atenção"), QStringLiteral("Filtre o cliente antes de continuar"),
                         ui::Icon::Warning);
        BtnFiltrar->setFocus();
        return;
    }
    // Both views are switched off first, so the aplicaFiltro calls below filter by product alone.
    filtroExame_ = filtroEvento_ = false;
    FiltraExa->setChecked(false);
    FiltraEv->setChecked(false);
    if (BtnFiltrarLv->text() == QLatin1String("Fil&trar")) {
        if (EdtCod->text().trimmed().isEmpty())
            return;
        // The full totals are set aside so that clearing the filter can restore them without
        // querying again.
        totaisSalvos = totais;
        totais = {};
        BtnFiltrarLv->setText(QStringLiteral("&Limpar"));
        aplicaFiltro();
        // Quantities only, by the names the rows show.
        for (FichaLv.first(); !FichaLv.eof(); FichaLv.next()) {
            const QString nome = FichaLv[QStringLiteral("OP")].asString();
            // The quantity still open: a row with QTDE 5 and QTBAIXA 2 adds 3 to the group its
            // name begins with. A row whose name matches none of the prefixes is not counted.
            const int aberta = FichaLv[QStringLiteral("QTDE")].asInteger() - FichaLv[QStringLiteral("QTBAIXA")].asInteger();
            if (nome.startsWith(QLatin1String("Exame")))
                totais.qtExame += aberta;
            else if (nome.startsWith(QLatin1String("EnvCongr")))
                totais.qtCongr += aberta;
            else if (nome.startsWith(QLatin1String("Venda")) || nome.startsWith(QLatin1String("Vda")))
                totais.qtVendas += aberta;
        }
        // The loop adds no money and totais was reset, so the three amounts would all read zero;
        // they are hidden while the product filter is on.
        for (QLabel* l : {LblExame, LblCongr, LblVendas})
            l->setVisible(false);
    } else {
        BtnFiltrarLv->setText(QStringLiteral("Fil&trar"));
        // The edits are emptied before aplicaFiltro because it reads the product from EdtCod; in
        // the opposite order the old filter would be applied again.
        for (QLineEdit* e : {EdtCod, EdtAutor, EdtTit})
            e->clear();
        aplicaFiltro();
        totais = totaisSalvos;
        for (QLabel* l : {LblExame, LblCongr, LblVendas})
            l->setVisible(true);
    }
    mostraTotais();
}

void TFrmFichacl::FiltraExaClick()
{
    if (!preenchida()) {
        // The click has already pressed the checkable button in, so a refusal has to release it;
        // otherwise it would look active with no filter behind it.
        FiltraExa->setChecked(false);
        return;
    }
    filtroExame_ = FiltraExa->isChecked();
    aplicaFiltro();
}

void TFrmFichacl::FiltraEvClick()
{
    if (!preenchida()) {
        FiltraEv->setChecked(false);
        return;
    }
    // The button's new state becomes the flag that aplicaFiltro reads, so a second click removes
    // the view again.
    filtroEvento_ = FiltraEv->isChecked();
    aplicaFiltro();
}

// The search does not filter by itself. On success the focus goes to BtnFiltrarLv, so the next key
// press can apply it; otherwise it returns to the code.
void TFrmFichacl::BtnPesqClick()
{
    if (!PesquisaProdutoFicha(EdtCod, EdtAutor, EdtTit, this)) {
        EdtCod->setFocus();
        return;
    }
    BtnFiltrarLv->setFocus();
}

void TFrmFichacl::BtnGravarClick()
{
    const QString nota = Memo2->toPlainText();
    // Trimming serves only this test; the note is passed on as typed. It goes to the customer in
    // codigo_, so nothing is saved before a customer has been loaded.
    if (nota.trimmed().isEmpty() || codigo_.isEmpty())
        return;
    bool gravou = false;
    // The date and time come from the server object rather than from this machine's clock. The
    // returned text replaces the whole history in Memo1, while gravou tells whether the note was
    // written.
    const QString obs = GravaObservacaoCl(DM->connection(), codigo_, nota, core::principal().vUsuario,
                                          core::principal().fDataHoraServidor->pegaDataHora(), &gravou);
    // When nothing was written, the note stays in Memo2 and can be sent again.
    if (!gravou)
        return;
    Memo1->setPlainText(obs);
    Memo2->clear();
    PgObs->setCurrentIndex(0);
}

// Builds the report of the current tab, or returns null when there is nothing to print or the tab
// has no report. The caller owns the result.
std::unique_ptr<TFrmRelFicha> TFrmFichacl::CriaRelatorio()
{
    if (!preenchida() || (FichaLv.isEmpty() && FichaFin.isEmpty() && AxReserva.isEmpty()))
        return nullptr;
    // The table is static while the pages belong to each form, so it stores pointers to members
    // and resolves them against this form in the loop.
    static const std::pair<QWidget* TFrmFichacl::*, const char*> semRelatorio[] = {
        {&TFrmFichacl::OBS, "As observações não podem ser impressas."},
        {&TFrmFichacl::Contatos, "Os contatos não podem ser impressos."},
        {&TFrmFichacl::TabEscola, "Os alunos não podem ser impressos."},
        {&TFrmFichacl::TabCredCli, "Os Créditos do cliente não podem ser impressos."}};
    for (const auto& [aba, texto] : semRelatorio)
        if (PG->currentWidget() == this->*aba) {
            ui::ui().message(QStringLiteral("Atenção"), QString::fromUtf8(texto), ui::Icon::Information);
            return nullptr;
        }
    // Clientes and CF are shared and may stand on another customer by now, for example after a new
    // code was typed. Both are positioned on codigo_ again: Clientes feeds the heading lines and
    // CF the name on the receivables report.
    Bib::AbreCliforn(QStringLiteral("C"), codigo_);
    Bib::AchaCliente(QStringLiteral("C"), codigo_);
    const auto c = [](const char* col) { return DM->Clientes[QString::fromLatin1(col)].asString().trimmed(); };
    const QStringList cabecalho{
        QStringLiteral("Cliente: ") + c("CODIGO") + QStringLiteral(" - ") + c("NOME"),
        u8("Endereço: ") + c("ENDERECO") + QStringLiteral(" ") + c("NUM") + QStringLiteral(" - ") + c("CIDADE") +
            QStringLiteral(" - ") + c("ESTADO") + QStringLiteral(" - ") + c("CEP"),
        QStringLiteral("Tel: ") + c("TELRES") + QStringLiteral(" / ") + c("TELCOM") + QStringLiteral("  Contato: ") +
            c("CONTATO")};
    using C = TFrmRelFicha::Coluna;
    std::unique_ptr<TFrmRelFicha> r;
    QWidget* aba = PG->currentWidget();
    if (aba == TabProdutos) {
        QString titulo = QStringLiteral("Ficha de Cliente - Livros");
        if (filtroEvento_)
            titulo = QStringLiteral("Ficha de Clientes - Produtos em Congresso");
        else if (filtroExame_)
            titulo = QStringLiteral("Ficha de Clientes - Produtos em Exame");
        r = std::make_unique<TFrmRelFicha>(QStringLiteral("FrmRFichacl"), titulo, FichaLv, this);
        r->Cabecalho(cabecalho);
        // The two numbers of a column go together: 0 and 56 are followed by 58, then 58 and 46 by
        // 106. Widening a column therefore means moving those to its right.
        r->Colunas({C{"Data", "DATA", 0, 56, -1, "dd/MM/yy"}, C{"#Livro", "NBOOK", 58, 46},
                    C{"Autor/Título/Edição", "NOME", 106, 300}, C{"Pedido", "NPED", 408, 50},
                    C{"NFiscal", "NF", 460, 50}, C{"Operação", "OP", 512, 70},
                    C{"Qtde", "QTDE", 584, 40}, C{"Operador", "USUARIO", 628, 90}});
        r->Resumo({QStringLiteral("Livros em Exame: %1  %2").arg(totais.qtExame).arg(dinheiro(totais.exame)),
                   QStringLiteral("Congresso: %1  %2").arg(totais.qtCongr).arg(dinheiro(totais.congr)),
                   QStringLiteral("Vendas: %1  %2").arg(totais.qtVendas).arg(dinheiro(totais.vendas))});
    } else if (aba == TabRec) {
        r = std::make_unique<TFrmRelFicha>(QStringLiteral("FrmRFicharec"),
                                           QStringLiteral("Ficha Financeira de Cliente - a Receber"), MovFin, this);
        // The receivables report carries only code and name, without the address and telephone
        // lines of the other three.
        r->Cabecalho({QStringLiteral("Cliente: ") + codigo_ + QStringLiteral(" - ") +
                      DM->CF[QStringLiteral("NOME")].asString()});
        r->Colunas({C{"Data", "DTPGTO", 0, 60, -1, "dd/MM/yy"}, C{"Filial", "FILIAL", 62, 40},
                    C{"Pedido", "NPED", 104, 60}, C{"NFiscal", "NF", 166, 60}, C{"Série", "SERIE", 228, 36},
                    C{"Fpg", "FPG", 266, 36}, C{"Nr. Docto", "NDOCTO", 304, 110}, C{"Boleto", "NROBANCO", 416, 120},
                    C{"Valor", "VLPGTO", 538, 90, 2}});
        // This total leaves out the titles with NOMINAL filled, although they are among the rows
        // of MovFin, just as on the tab.
        r->Resumo({QStringLiteral("Saldo: ") + dinheiro(TRec[QStringLiteral("TOTAL")].asFloat())});
    } else if (aba == Reservas) {
        r = std::make_unique<TFrmRelFicha>(QStringLiteral("FrmRFichaRe"),
                                           QStringLiteral("Ficha de Cliente - Livros Reservados"), AxReserva, this);
        r->Cabecalho(cabecalho);
        r->Colunas({C{"Data", "dtped", 0, 56, -1, "dd/MM/yy"}, C{"Pedido", "NPED", 58, 50}, C{"#Livro", "nbook", 110, 46},
                    C{"Autor/Título/Edição", "title", 158, 290}, C{"Qtde", "qtde", 450, 40},
                    C{"DtPed", "DtPedFF", 492, 56, -1, "dd/MM/yy"}, C{"Fornec", "Fornec", 550, 60},
                    C{"Operador", "usuario", 612, 100}});
        r->Resumo({QStringLiteral("Livros Reservados: %1  %2").arg(reservas.qtde).arg(dinheiro(reservas.valor))});
    } else if (aba == Financ) {
        r = std::make_unique<TFrmRelFicha>(QStringLiteral("FrmRFichacf"), QStringLiteral("Ficha Financeira de Cliente"),
                                           FichaFin, this);
        r->Cabecalho(cabecalho);
        r->Colunas({C{"Data", "DATA", 0, 56, -1, "dd/MM/yy"}, C{"Descrição", "DESCRICAO", 58, 250},
                    C{"Nr. Docto", "NDOCTO", 310, 90}, C{"Vencto", "DTVENCTO", 402, 56, -1, "dd/MM/yy"},
                    C{"Créditos", "CRED", 460, 80, 2}, C{"Débitos", "DEB", 542, 80, 2},
                    C{"Saldo", "SALDO", 624, 90, 2}});
        // The balance CarregaFinanceiroCl returned when the customer was filtered, the same figure
        // that LblSaldo shows.
        r->Resumo({QStringLiteral("Saldo: ") + dinheiro(vSaldo)});
    }
    // The four tabs without a report returned earlier and the other four each have a branch, so a
    // new tab needs a place in one of the two groups; otherwise null is returned without a
    // message.
    return r;
}

void TFrmFichacl::BtnVisClick(QObject* Sender)
{
    // The report is passed as a function, not as a finished object, so ImprimeFicha decides when
    // to build it. That function may return null.
    ImprimeFicha([this] { return CriaRelatorio(); }, Sender == BtnVis);
}

} // namespace nvx::parties
