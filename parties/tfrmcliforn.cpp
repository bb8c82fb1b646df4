/*
 * Runs the customer registry screen over the shared query DM->Clientes: a searchable list, and a
 * record page of tabs whose controls are bound to the current row. BtnFiltrarClick fills the list;
 * Incluir, Alterar and Visualizar then open the record page, and Confirmar validates the row and
 * hands it to GravaParte together with the delivery addresses and contacts. Combo boxes that stand
 * for codes, the payment condition and the name labels are not plain bindings, so they are
 * refreshed by hand after the row changes. The flag carregando_ marks such reloads, and the change
 * handlers of the combo boxes test it so that a reload does not write back into the row. The right
 * read into edita_ decides whether the screen edits or just views and whether the billing columns
 * may change, while SoAlterar makes the form serve one customer and return it.
 */
#include "parties/tfrmcliforn.h"
#include "parties/constantesparte.h"
#include "core/bib/bib_busca.h"
#include "core/bib/bib_cadastro_checks.h"
#include "core/bib/bib_estados.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_textos.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "exchange/tfrmsincapi.h"
#include "parties/codigoparte.h"
#include "parties/condpg.h"
#include "parties/cidadesparte.h"
#include "parties/descontoscliente.h"
#include "parties/documentosparte.h"
#include "parties/enderecocep.h"
#include "parties/entregascontatos.h"
#include "parties/exclusaoparte.h"
#include "parties/fichaparte.h"
#include "parties/gravaparte.h"
#include "parties/tfrmpaises.h"
#include "platform/base/utf8.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace nvx::parties {

using nvx::core::DM;
using nvx::u8;

namespace {

// The TIPO value of customers in cliforn, written by Incluir and passed to the shared routines
// that complete codes, save, check for use and delete, so that they work on customers.
const QString kC = QStringLiteral("C");

// The columns of the "Faturamento" tab, which only a user with the right to change
// customers may change.
const char* const kFaturamento[] = {"DESCN", "CONDPG", "FPG", "SPC", "LIMITE", "SETBOL", "SIMPLES", "EMAILBOL"};

// The name of the row of a code in a lookup dataset, or nothing.
QString nomeEm(nvx::db::DataSet& ds, const QString& codigo)
{
    // A blank code is answered before the dataset is touched, so an empty column does not open a
    // lookup table for nothing.
    if (codigo.trimmed().isEmpty())
        return QString();
    if (!ds.active())
        ds.open();
    return ds.lookup(QStringLiteral("CODIGO"), {codigo.trimmed()}, QStringLiteral("NOME")).toString();
}

// A column's value as compared for a change: empty, zero and false are one.
QString comoTexto(const QVariant& v)
{
    // Makes a value loaded as null and the same value after a visit to its control compare equal:
    // a check box column going from null to false, or LIMITE from null to 0, gives an empty text
    // both times. Only the exact texts "0" and "false" collapse; "10" stays "10".
    if (nvx::db::Field::isBlank(v))
        return QString();
    const QString t = v.toString().trimmed();
    return t == QLatin1String("0") || t == QLatin1String("false") ? QString() : t;
}

// A combo box of the codes of a lookup dataset (an empty first item: no code).
void preencheCodigos(QComboBox* combo, nvx::db::DataSet& ds)
{
    combo->clear();
    // The blank item stands first so that a row without a code has an item to show and the user
    // can take a code away again.
    combo->addItem(QString());
    if (!ds.active())
        ds.open();
    // The column index is resolved once, and the rows are then read by number instead of by moving
    // through the dataset.
    const int campo = ds.fieldByName(QStringLiteral("CODIGO")).index();
    for (int r = 0; r < ds.recordCount(); ++r)
        combo->addItem(ds.valueAt(r, campo).toString().trimmed());
}

} // namespace

// A combo box whose items stand for codes of one column ("F" for "Física").
struct TFrmCliforn::Opcoes {
    // Item i of the combo stands for valores[i], so both lists need the same order and length. The
    // first value is also what carregaOpcoes shows for a column whose content is not in the list.
    QComboBox* combo;
    QString campo;
    QStringList valores;
};

// Builds the screen with its query closed, so it opens on an empty list until the user filters or
// an opener fills DM->Clientes. The record page has to be built in between, because it needs the
// query open to read the column widths.
TFrmCliforn::TFrmCliforn(QWidget* parent) : TFrmManPageControl(&DM->Clientes, parent)
{
    setObjectName(QStringLiteral("FrmCliforn"));
    setWindowTitle(QStringLiteral("Cadastro de Clientes"));
    setToolTip(QStringLiteral("Cadastro de Clientes"));
    // Read once for the life of the form; the buttons, the double click, the SoAlterar opening and
    // the billing check in Confirmar all rely on this copy.
    edita_ = nvx::core::DireitoUsuario("EDITACLI");

    Modelo()->setColumns({QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("TELRES"),
                          QStringLiteral("TELCOM")},
                         {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Telefone 1"),
                          QStringLiteral("Telefone 2")});
    GrdManutencao->setToolTip(u8("Selecione o ítem ou dê um clique duplo para Alterar/Selecionar"));
    TipoPesq = new QComboBox(Painel);
    TipoPesq->setObjectName(QStringLiteral("TipoPesq"));
    TipoPesq->addItems({QStringLiteral("Cod/Nome"), QStringLiteral("CNPJ/CPF"), QStringLiteral("Raz Social")});
    TipoPesq->setGeometry(300, 58, 100, 24);
    // Only the company name search (index 2) changes the second column, so the user sees the text
    // that was searched. The document search keeps NOME, like the default one.
    connect(TipoPesq, &QComboBox::currentIndexChanged, this, [this](int i) {
        Modelo()->setColumns({QStringLiteral("CODIGO"), i == 2 ? QStringLiteral("RAZSOCIAL") : QStringLiteral("NOME"),
                              QStringLiteral("TELRES"), QStringLiteral("TELCOM")},
                             {QStringLiteral("Código"), i == 2 ? QStringLiteral("Razão Social") : QStringLiteral("Nome"),
                              QStringLiteral("Telefone 1"), QStringLiteral("Telefone 2")});
    });
    BtnFiltrar = nvx::core::CriaBotao(Painel, "BtnFiltrar", "&Filtrar", 0,
                                      "Filtrar o cadastro utilizando o texto digitado");
    BtnFiltrar->setGeometry(406, 58, 75, 24);
    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });

    montaFicha();

    EdtPesquisa->clear();
    vTipoCli.clear();
    DM->Tipo_Cliente.open();
    vEntrega = 0;
    // Ends the query that montaFicha opened for the column widths. Incluir copes with the closed
    // query by opening an empty statement, while Alterar, Visualizar and Excluir return at once.
    DM->Clientes.close();
}

TFrmCliforn::~TFrmCliforn() = default;

// ---------------------------------------------------------------- building

QWidget* TFrmCliforn::linha(QWidget* pai, int x, int y, const char* rotulo, QWidget* campo, int largura)
{
    return ComRotulo(pai, x, y, rotulo, campo, largura);
}

// Creates a line edit bound to a column and limited to the column's width, so that text too long
// for the table cannot be typed. The width comes from the open query's fields; a column that is
// not found, or has no size, leaves the box without that limit.
QLineEdit* TFrmCliforn::texto(QWidget* pai, const char* nome, const QString& campo)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (const nvx::db::Field* f = Tabela()->findField(campo); f && f->size() > 0)
        e->setMaxLength(f->size());
    VinculaCampo(e, campo);
    return e;
}

// Builds the record page. The order matters: the query is opened first for the widths, satelites_
// is created before montaContatos borrows its page, and the loop that connects opcoes_ runs after
// every tab has added its entries.
void TFrmCliforn::montaFicha()
{
    QWidget* f = TbsFicha;
    // The row's columns are needed for the widths: the statement's fields.
    DM->Clientes.close();
    DM->Clientes.setSql(QStringLiteral("select * from cliforn where tipo='C' and codigo='000000' order by nome"));
    DM->Clientes.open();

    DBCod = texto(f, "DBCod", QStringLiteral("CODIGO"));
    DBCod->setToolTip(QStringLiteral("Digite o Código ou deixe em branco para GERAR"));
    linha(f, 8, 40, "Código", DBCod, 80);
    // textEdited reports typing only, not setText, so DBCodChange can put the completed code into
    // the box without being called again.
    connect(DBCod, &QLineEdit::textEdited, this, [this] { nvx::core::Protegido([this] { DBCodChange(); }); });
    DBNome = texto(f, "DBNome", QStringLiteral("NOME"));
    linha(f, 96, 40, "Nome", DBNome, 360);
    connect(DBNome, &QLineEdit::editingFinished, this, [this] { nvx::core::Protegido([this] { DBNomeExit(); }); });
    DBFJ = new QComboBox(f);
    DBFJ->setObjectName(QStringLiteral("DBFJ"));
    DBFJ->addItems({QStringLiteral("Física"), QStringLiteral("Jurídica")});
    linha(f, 464, 40, "Pessoa", DBFJ, 90);
    DBAtivo = new QComboBox(f);
    DBAtivo->setObjectName(QStringLiteral("DBAtivo"));
    DBAtivo->addItems({QStringLiteral("Ativo"), QStringLiteral("Inativo")});
    linha(f, 560, 40, "Status", DBAtivo, 80);
    // The addresses of these entries are captured by the handlers connected at the end of this
    // method. Each entry is held by a unique_ptr, so it stays in place when the vector grows as
    // montaCobranca adds two more.
    opcoes_.push_back(std::make_unique<Opcoes>(Opcoes{DBFJ, QStringLiteral("FJ"), {QStringLiteral("F"), QStringLiteral("J")}}));
    opcoes_.push_back(
        std::make_unique<Opcoes>(Opcoes{DBAtivo, QStringLiteral("ATIVO"), {QStringLiteral("S"), QStringLiteral("N")}}));
    DBTipoCLi = texto(f, "DBTipoCLi", QStringLiteral("TIPO_CLI"));
    linha(f, 648, 40, "Tipo", DBTipoCLi, 40);
    BtnTipoCli = nvx::core::CriaBotao(f, "BtnTipoCli", "&T");
    BtnTipoCli->setGeometry(690, 56, 24, 22);
    Liga(BtnTipoCli, [this] { BtnTipoCliClick(); });
    LbTipoCli = nvx::core::CriaRotulo(f, "LbTipoCli");
    LbTipoCli->setGeometry(718, 58, 140, 16);
    DBContribuinte = new QCheckBox(QStringLiteral("Contribuinte"), f);
    DBContribuinte->setObjectName(QStringLiteral("DBContribuinte"));
    DBContribuinte->setGeometry(8, 82, 110, 20);
    VinculaCampo(DBContribuinte, QStringLiteral("CONTRIBUINTE"));
    DBEstrangeiro = new QCheckBox(QStringLiteral("Estrangeiro"), f);
    DBEstrangeiro->setObjectName(QStringLiteral("DBEstrangeiro"));
    DBEstrangeiro->setGeometry(120, 82, 110, 20);
    VinculaCampo(DBEstrangeiro, QStringLiteral("ESTRANGEIRO"));
    CodVorla = nvx::core::CriaRotulo(f, "CodVorla");
    CodVorla->setGeometry(240, 84, 200, 16);
    CodVorla->hide();
    connect(DBFJ, &QComboBox::currentIndexChanged, this, [this] {
        if (!carregando_)
            nvx::core::Protegido([this] { DBFJChange(); });
    });

    PG = new QTabWidget(f);
    PG->setObjectName(QStringLiteral("PG"));
    PG->setGeometry(8, 106, 860, 380);
    // The tabs are addressed by position: 0 Cadastro, 1 Faturamento, 2 Cobrança, 3 Entrega, 4 Desc
    // p/Editora, 5 Desc p/Livro, 6 Observações, 7 Contatos. The loop below disables 1, 4 and 5 by
    // number, so a tab inserted earlier in the row means changing those numbers too.
    PG->addTab(montaCadastro(), QStringLiteral("Cadastro"));
    PG->addTab(montaFaturamento(), QStringLiteral("Faturamento"));
    PG->addTab(montaCobranca(), QStringLiteral("Cobrança"));
    // The callback keeps the number reported by the delivery page in vEntrega, which the
    // constructor sets to 0. This object also owns the contacts page that montaContatos extends
    // below.
    satelites_ = std::make_unique<EntregasContatos>(
        this, DM->Clientes, DBCod, EntregasContatos::Cliente([this](int nreg) { vEntrega = nreg; }));
    PG->addTab(satelites_->PaginaEntrega(), QStringLiteral("Entrega"));
    descontos_ = std::make_unique<DescontosCliente>(this, DBCod);
    PG->addTab(descontos_->PaginaEditora(), QStringLiteral("Desc p/Editora"));
    PG->addTab(descontos_->PaginaLivro(), QStringLiteral("Desc p/Livro"));
    PG->addTab(montaObservacoes(), QStringLiteral("Observações"));
    PG->addTab(montaContatos(), QStringLiteral("Contatos"));
    // Disabled unless the opener enables them.
    for (int i : {1, 4, 5})
        PG->setTabEnabled(i, false);

    // Turns a chosen item into its code: picking "Excluir" in DBTpCobranca (index 2) writes "2"
    // into TP_COBRANCA.
    for (auto& o : opcoes_)
        connect(o->combo, &QComboBox::currentIndexChanged, this, [this, o = o.get()](int i) {
            // Index changes made by a reload, or while the row is not in edit, must not reach the
            // dataset. An index of -1, which Qt reports for a combo without a current item, is
            // dropped as well.
            if (carregando_ || !Tabela()->editing() || i < 0 || i >= o->valores.size())
                return;
            (*Tabela())[o->campo] = o->valores.at(i);
        });
}

QWidget* TFrmCliforn::montaCadastro()
{
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("Cadastro"));
    linha(p, 8, 4, "Endereço", texto(p, "DBEndereco", QStringLiteral("ENDERECO")), 300);
    DBNum = texto(p, "DBNum", QStringLiteral("NUM"));
    linha(p, 316, 4, "Número", DBNum, 60);
    linha(p, 384, 4, "Complemento", texto(p, "DBComplemento", QStringLiteral("COMPLEMENTO")), 160);
    linha(p, 552, 4, "Bairro", texto(p, "DBBairro", QStringLiteral("BAIRRO")), 160);
    DBCEP = texto(p, "DBCEP", QStringLiteral("CEP"));
    linha(p, 8, 46, "CEP", DBCEP, 80);
    // Enter in the postcode box does the same as the button beside it.
    connect(DBCEP, &QLineEdit::returnPressed, this, [this] { nvx::core::Protegido([this] { BtnCEPClick(); }); });
    BtnCEP = nvx::core::CriaBotao(p, "BtnCEP", "&C");
    BtnCEP->setGeometry(90, 62, 24, 22);
    Liga(BtnCEP, [this] { BtnCEPClick(); });
    DBESTADO = new QComboBox(p);
    DBESTADO->setObjectName(QStringLiteral("DBESTADO"));
    DBESTADO->addItems(EstadosParte());
    linha(p, 120, 46, "Estado", DBESTADO, 60);
    VinculaCampo(DBESTADO, QStringLiteral("ESTADO"));
    // After the binding, which has written the state into the row by then.
    connect(DBESTADO, &QComboBox::currentTextChanged, this, [this] {
        if (!carregando_ && Tabela()->editing())
            nvx::core::Protegido([this] { DBESTADOChange(); });
    });
    saidaEstado_ = AoSair(DBESTADO, [this] { DBESTADOExit(); });
    DBCidade = new QComboBox(p);
    DBCidade->setObjectName(QStringLiteral("DBCidade"));
    linha(p, 188, 46, "Cidade", DBCidade, 240);
    VinculaCampo(DBCidade, QStringLiteral("CIDADE"));
    // The city name reaches the row through the binding, and its municipality code through this
    // handler, from the data stored with the item. In "EX" there is no municipality to choose, so
    // CODMUN is left alone.
    connect(DBCidade, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!carregando_ && Tabela()->editing() && i >= 0 && DBESTADO->currentText() != kEX)
            (*Tabela())[QStringLiteral("CODMUN")] = DBCidade->itemData(i);
    });
    // Bound to CIDADE like DBCidade and placed over the same spot. mostraCidadeLivre shows one of
    // the two: the list for a Brazilian state, this free text for "EX".
    DBNOMECIDADE = texto(p, "DBNOMECIDADE", QStringLiteral("CIDADE"));
    DBNOMECIDADE->setParent(p);
    DBNOMECIDADE->setGeometry(188, 62, 240, 22);
    DBNOMECIDADE->hide();
    DbPais = new QSpinBox(p);
    DbPais->setObjectName(QStringLiteral("DbPais"));
    DbPais->setRange(0, 99999);
    linha(p, 436, 46, "País", DbPais, 70);
    VinculaCampo(DbPais, QStringLiteral("PAIS"));
    auto* bPais = nvx::core::CriaBotao(p, "BtnPais", "&P");
    bPais->setGeometry(508, 62, 24, 22);
    Liga(bPais, [this] { BtnPaisClick(0); });
    LblPais = nvx::core::CriaRotulo(p, "LblPais");
    LblPais->setGeometry(536, 64, 160, 16);

    linha(p, 8, 88, "Telefone 1", texto(p, "DBTelRes", QStringLiteral("TELRES")), 110);
    linha(p, 126, 88, "Telefone 2", texto(p, "DBTelCom", QStringLiteral("TELCOM")), 110);
    linha(p, 244, 88, "Fax", texto(p, "DBFax", QStringLiteral("FAX")), 110);
    DBCGC = texto(p, "DBCGC", QStringLiteral("CGC"));
    linha(p, 362, 88, "CNPJ/CPF:", DBCGC, 140);
    DBINSCR = texto(p, "DBINSCR", QStringLiteral("INSCR"));
    linha(p, 510, 88, "IE/RG/ID", DBINSCR, 140);
    DBRazSocial = texto(p, "DBRazSocial", QStringLiteral("RAZSOCIAL"));
    linha(p, 8, 130, "Raz.Social", DBRazSocial, 400);

    linha(p, 8, 172, "Especialidade 1", texto(p, "DBSubj1", QStringLiteral("SUBJ1")), 50);
    auto* e1 = nvx::core::CriaBotao(p, "BtnEspec1", "&E");
    e1->setGeometry(60, 188, 24, 22);
    Liga(e1, [this] { BtnEspecClick(1); });
    LblEspec1 = nvx::core::CriaRotulo(p, "LblEspec1");
    LblEspec1->setGeometry(88, 190, 150, 16);
    linha(p, 244, 172, "Especialidade 2", texto(p, "DBSubj2", QStringLiteral("SUBJ2")), 50);
    auto* e2 = nvx::core::CriaBotao(p, "BtnEspec2", "&S");
    e2->setGeometry(296, 188, 24, 22);
    Liga(e2, [this] { BtnEspecClick(2); });
    LblEspec2 = nvx::core::CriaRotulo(p, "LblEspec2");
    LblEspec2->setGeometry(324, 190, 150, 16);
    DBVendedor = new QComboBox(p);
    DBVendedor->setObjectName(QStringLiteral("DBVendedor"));
    linha(p, 480, 172, "Vendedor", DBVendedor, 100);
    VinculaCampo(DBVendedor, QStringLiteral("VENDEDOR"));
    LblVendedor = nvx::core::CriaRotulo(p, "LblVendedor");
    LblVendedor->setGeometry(584, 190, 160, 16);
    // The label follows each change of the code, whether the user picks a seller or a reload shows
    // another row.
    connect(DBVendedor, &QComboBox::currentTextChanged, this,
            [this](const QString& c) { LblVendedor->setText(nomeEm(DM->Vendedor, c)); });

    linha(p, 8, 214, "E-mail NFe:", texto(p, "DBEmailNFe", QStringLiteral("EMAILNFE")), 240);
    linha(p, 256, 214, "Inscr Municipal", texto(p, "DBIM", QStringLiteral("IM")), 120);
    linha(p, 384, 214, "SUFRAMA:", texto(p, "DBSuframa", QStringLiteral("SUFRAMA")), 100);
    linha(p, 492, 214, "Email:", texto(p, "DBEmail", QStringLiteral("EMAIL")), 240);

    // This box and GBSaldoAdv share the same corner and both start hidden. mostraVorla shows this
    // one to enter a card number, or the other to display the balance of a card already recorded.
    GBVorlaCard = new QGroupBox(QStringLiteral("Vorla Advantage"), p);
    GBVorlaCard->setObjectName(QStringLiteral("GBVorlaCard"));
    GBVorlaCard->setGeometry(8, 260, 200, 60);
    auto* cartao = new QSpinBox(GBVorlaCard);
    cartao->setObjectName(QStringLiteral("DBVorlaCard"));
    cartao->setRange(0, 999999999);
    linha(GBVorlaCard, 8, 14, "Código:", cartao, 120);
    VinculaCampo(cartao, QStringLiteral("VORLACARD"));
    GBVorlaCard->hide();
    GBSaldoAdv = new QGroupBox(QStringLiteral("Vorla Advantage"), p);
    GBSaldoAdv->setObjectName(QStringLiteral("GBSaldoAdv"));
    GBSaldoAdv->setGeometry(8, 260, 400, 60);
    LblSaldoAdv = nvx::core::CriaRotulo(GBSaldoAdv, "LblSaldoAdv");
    LblSaldoAdv->setGeometry(8, 24, 380, 16);
    GBSaldoAdv->hide();
    return p;
}

QWidget* TFrmCliforn::montaFaturamento()
{
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("Ad"));
    DBDescN = new QDoubleSpinBox(p);
    DBDescN->setObjectName(QStringLiteral("DBDescN"));
    DBDescN->setRange(0, 100);
    linha(p, 8, 4, "Desc%", DBDescN, 80);
    VinculaCampo(DBDescN, QStringLiteral("DESCN"));

    // The controls in this group are not bound to the row. ChCondPg decodes CONDPG into them when
    // a record opens, and Confirmar encodes them back, so a change made here reaches the row at
    // saving time.
    auto* painel = new QGroupBox(QStringLiteral("Condição de Pagamento"), p);
    painel->setGeometry(8, 48, 420, 110);
    AVista = new QRadioButton(QStringLiteral("A Vista"), painel);
    AVista->setObjectName(QStringLiteral("AVista"));
    AVista->setGeometry(8, 20, 90, 20);
    AVista->setChecked(true);
    Parcelado = new QRadioButton(QStringLiteral("Parc/Faturado"), painel);
    Parcelado->setObjectName(QStringLiteral("Parcelado"));
    Parcelado->setGeometry(100, 20, 120, 20);
    int x = 8;
    for (QSpinBox** caixa : {&Parc1, &Parc2, &Parc3, &Parc4}) {
        // The number comes from the position: x runs 8, 68, 128, 188, and the integer division by
        // 60 gives 0, 1, 2, 3, so the boxes become Parc1 to Parc4. Another start or step would
        // need the formula changed with it.
        const int n = int(x / 60) + 1;
        *caixa = new QSpinBox(painel);
        (*caixa)->setObjectName(QStringLiteral("Parc") + QString::number(n));
        (*caixa)->setRange(0, 999);
        auto* r = new QLabel(QString::number(n), painel);
        r->setObjectName(QStringLiteral("LblParc") + QString::number(n));
        r->setGeometry(x, 46, 50, 16);
        (*caixa)->setGeometry(x, 62, 50, 22);
        (*caixa)->setEnabled(false);
        x += 60;
    }
    // The item order is part of the encoding: Confirmar casts the index to BaseVencimento and
    // ChCondPg casts back. Reordering or inserting an item would change the meaning of what is
    // stored.
    Fora = new QComboBox(painel);
    Fora->setObjectName(QStringLiteral("Fora"));
    Fora->addItems({QStringLiteral("Dias Corridos"), QStringLiteral("Fora Semana"), QStringLiteral("Fora Quinzena"),
                    QStringLiteral("Fora Mês")});
    Fora->setGeometry(250, 62, 140, 22);
    // One connection serves both buttons. Radio buttons with the same parent exclude each other,
    // so choosing Parcelado unchecks AVista and toggled is emitted either way.
    connect(AVista, &QRadioButton::toggled, this, [this] { AVistaClick(); });

    DBFPG = new QComboBox(p);
    DBFPG->setObjectName(QStringLiteral("DBFPG"));
    linha(p, 440, 48, "Tipo Pg", DBFPG, 80);
    VinculaCampo(DBFPG, QStringLiteral("FPG"));
    auto* spc = new QCheckBox(QStringLiteral("SPC/SERASA"), p);
    spc->setObjectName(QStringLiteral("DBSPC"));
    spc->setGeometry(440, 96, 120, 20);
    VinculaCampo(spc, QStringLiteral("SPC"));
    auto* limite = new QDoubleSpinBox(p);
    limite->setObjectName(QStringLiteral("DBLimite"));
    limite->setRange(0, 1e9);
    linha(p, 8, 166, "Limite", limite, 120);
    VinculaCampo(limite, QStringLiteral("LIMITE"));
    DBSetBol = new QComboBox(p);
    DBSetBol->setObjectName(QStringLiteral("DBSetBol"));
    linha(p, 136, 166, "Carteira", DBSetBol, 100);
    VinculaCampo(DBSetBol, QStringLiteral("SETBOL"));
    auto* simples = new QCheckBox(QStringLiteral("Optante pelo SIMPLES NACIONAL"), p);
    simples->setObjectName(QStringLiteral("DBSimples"));
    simples->setGeometry(248, 184, 240, 20);
    VinculaCampo(simples, QStringLiteral("SIMPLES"));
    linha(p, 8, 208, "Email Boleto:", texto(p, "DBEmailBol", QStringLiteral("EMAILBOL")), 240);
    return p;
}

QWidget* TFrmCliforn::montaCobranca()
{
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("Cobranca"));
    DBTransp = texto(p, "DBTransp", QStringLiteral("TRANSP"));
    linha(p, 8, 4, "Transportadora", DBTransp, 60);
    auto* b = nvx::core::CriaBotao(p, "BtnTransp", "&T");
    b->setGeometry(70, 20, 24, 22);
    Liga(b, [this] { BtnTranspClick(); });
    LblTransp = nvx::core::CriaRotulo(p, "LblTransp");
    LblTransp->setGeometry(98, 22, 240, 16);
    DBFreteCta = new QComboBox(p);
    DBFreteCta->setObjectName(QStringLiteral("DBFreteCta"));
    DBFreteCta->addItems({QString(), QStringLiteral("Emitente"), QStringLiteral("Destinatário"),
                          QStringLiteral("Terceiros"), QStringLiteral("Sem Frete")});
    linha(p, 360, 4, "Frete p/Conta:", DBFreteCta, 120);
    // The values match the items one by one, with an empty text for the blank first item, so
    // "Terceiros" (index 3) is stored as "3" and a row without a choice shows blank.
    opcoes_.push_back(std::make_unique<Opcoes>(
        Opcoes{DBFreteCta, QStringLiteral("FRETECTA"),
               {QString(), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}}));
    auto* g = new QGroupBox(
        QStringLiteral("Local de Cobrança/Faturamento  (Preencher somente de for diferente do cadastro):"), p);
    g->setGeometry(8, 50, 820, 110);
    linha(g, 8, 18, "Endereço", texto(g, "DBEndC", QStringLiteral("ENDC")), 300);
    linha(g, 316, 18, "CEP", texto(g, "DBCepC", QStringLiteral("CEPC")), 80);
    linha(g, 404, 18, "Cidade", texto(g, "DBCidC", QStringLiteral("CIDC")), 200);
    linha(g, 612, 18, "UF", texto(g, "DBUFC", QStringLiteral("UFC")), 40);
    linha(g, 8, 60, "Contato", texto(g, "DBContatoC", QStringLiteral("CONTATOC")), 200);
    linha(g, 216, 60, "Telefone", texto(g, "DBTelC", QStringLiteral("TELC")), 110);
    DBPaisC = new QSpinBox(g);
    DBPaisC->setObjectName(QStringLiteral("DBPaisC"));
    DBPaisC->setRange(0, 99999);
    linha(g, 334, 60, "País", DBPaisC, 70);
    VinculaCampo(DBPaisC, QStringLiteral("PAISC"));
    auto* bp = nvx::core::CriaBotao(g, "BtnPaisC", "&P");
    bp->setGeometry(406, 76, 24, 22);
    Liga(bp, [this] { BtnPaisClick(1); });
    LblPaisC = nvx::core::CriaRotulo(g, "LblPaisC");
    LblPaisC->setGeometry(434, 78, 160, 16);
    DBTpCobranca = new QComboBox(p);
    DBTpCobranca->setObjectName(QStringLiteral("DBTpCobranca"));
    DBTpCobranca->addItems({QStringLiteral("Normal"), QStringLiteral("Analisar"), QStringLiteral("Excluir")});
    linha(p, 8, 170, "Cobrança:", DBTpCobranca, 100);
    // Since the first item is the fallback, a row with TP_COBRANCA empty shows "Normal"; the
    // column itself stays empty until the user picks another item.
    opcoes_.push_back(std::make_unique<Opcoes>(
        Opcoes{DBTpCobranca, QStringLiteral("TP_COBRANCA"), {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}}));
    auto* at = new QLineEdit(p);
    at->setObjectName(QStringLiteral("DBAtCobranca"));
    linha(p, 116, 170, "Atendente:", at, 100);
    VinculaCampo(at, QStringLiteral("AT_COBRANCA"));
    // Written by the collection screens only.
    connect(at, &QLineEdit::textChanged, at, [at] { at->setReadOnly(true); });
    at->setReadOnly(true);
    return p;
}

QWidget* TFrmCliforn::montaContatos()
{
    // The customer's main contact, below the list of the others.
    QWidget* p = satelites_->PaginaContatos();
    // The list of contacts is reduced to the top 200 pixels to leave room for the group placed at
    // 204.
    satelites_->PCContatos->setGeometry(0, 0, 850, 200);
    satelites_->GridContatos->setGeometry(8, 34, 830, 160);
    auto* g = new QGroupBox(QStringLiteral("Contato Principal"), p);
    g->setGeometry(8, 204, 830, 110);
    linha(g, 8, 18, "Contato", texto(g, "DBContato", QStringLiteral("CONTATO")), 240);
    linha(g, 256, 18, "Cargo", texto(g, "DBCargo", QStringLiteral("CARGO")), 200);
    // Bound to the same EMAIL column as DBEmail on the first tab, so both boxes edit one value.
    linha(g, 464, 18, "Email", texto(g, "DBEmailContato", QStringLiteral("EMAIL")), 240);
    linha(g, 8, 60, "Tel Coml", texto(g, "DBTel2", QStringLiteral("TEL2")), 120);
    linha(g, 136, 60, "Celular", texto(g, "DBCelular", QStringLiteral("CELULAR")), 120);
    auto* dt = new QDateEdit(g);
    dt->setObjectName(QStringLiteral("DBDtNasc"));
    // QDateEdit shows the special text when it stands at its minimum date. That lets a birth date
    // that is not filled in appear blank, with 1900-01-01 as the stand for "none".
    dt->setMinimumDate(QDate(1900, 1, 1));
    dt->setSpecialValueText(QStringLiteral(" "));
    linha(g, 264, 60, "Dt Nasc", dt, 110);
    VinculaCampo(dt, QStringLiteral("DTNASC"));
    linha(g, 382, 60, "Filiação:", texto(g, "DBFiliacao", QStringLiteral("FILIACAO")), 200);
    return p;
}

QWidget* TFrmCliforn::montaObservacoes()
{
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("Observacoes"));
    auto* obs = new QPlainTextEdit(p);
    obs->setObjectName(QStringLiteral("DBObs"));
    obs->setGeometry(8, 8, 830, 320);
    VinculaCampo(obs, QStringLiteral("OBS"));
    return p;
}

// ---------------------------------------------------------------- showing and closing

bool TFrmCliforn::selecao() const
{
    // The form is a picker when its select button has not been hidden. isHidden is asked instead
    // of isVisible because isVisible is also false while a parent is not on screen, for instance
    // before the form is shown.
    return !BtnSelecionar->isHidden();
}

void TFrmCliforn::formShow()
{
    PG->setCurrentIndex(0);
    EdtPesquisa->setFocus();
    // While this form is open the seller list covers the active sellers of all branches, so that a
    // customer of another branch's seller still finds its code. formClose puts back the statement
    // limited to the working branch.
    DM->Vendedor.close();
    DM->Vendedor.setSql(QStringLiteral("select * from vendedor where ativo=:ativo order by codigo"));
    DM->Vendedor.setParam(QStringLiteral("ativo"), true);
    DM->Vendedor.open();
    preencheCodigos(DBVendedor, DM->Vendedor);
    preencheCodigos(DBFPG, DM->FPG);
    preencheCodigos(DBSetBol, DM->SetBol);
    // Without the right to change customers the view button takes the place of the edit button,
    // and the exit button moves next to it. A picker is left out here because DefinirBotoes
    // arranges its buttons.
    if (!selecao() && !edita_) {
        BtnAlterar->hide();
        BtnExcluir->hide();
        BtnVisualizar->move(86, BtnVisualizar->y());
        BtnVisualizar->show();
        BtnSair->move(167, BtnSair->y());
    }
    TFrmManPageControl::formShow();
    // The opener has already put DM->Clientes on the wanted customer, so the form goes straight to
    // the record page, in edit or view according to the right. Confirmar and Cancelar then leave
    // the form instead of returning to the list.
    if (SoAlterar) {
        nvx::core::Protegido([this] {
            if (edita_)
                Alterar();
            else
                Visualizar();
        });
    }
    // Opens the municipalities of the current customer's state. "EX" and a blank state have no
    // such list to load.
    if (DM->Clientes.active() && !DM->Clientes.isEmpty()) {
        const QString uf = DM->Clientes[QStringLiteral("ESTADO")].asString().trimmed();
        if (!uf.isEmpty() && uf != kEX)
            Bib::AchaMunicipio(uf, QString());
    }
}

// Undoes what the form did to the shared data module. The chosen code is read first, while the
// customer's row is still open, and the base class closes after the satellites and the seller list
// have been dealt with.
void TFrmCliforn::formClose()
{
    nvx::core::Ampulheta ampulheta;
    if (Selecionado)
        Bib::AbreCliforn(kC, DM->Clientes[QStringLiteral("CODIGO")].asString());
    // A discount row still in edit is cancelled before its query closes, so that closing does not
    // depend on what happens to half-typed data.
    for (nvx::db::Query* q : {&DM->CFDesc, &DM->CFLV}) {
        if (q->editing())
            q->cancel();
        q->close();
    }
    satelites_->Fecha();
    DM->Tipo_Cliente.close();
    DM->Vendedor.close();
    // The branch filter replaced in formShow returns here, because DM->Vendedor is shared with the
    // rest of the program.
    DM->Vendedor.setSql(QStringLiteral("select * from vendedor where ativo=:ativo and filial=:filial order by codigo"));
    DM->Vendedor.setParam(QStringLiteral("ativo"), true);
    DM->Vendedor.setParam(QStringLiteral("filial"), nvx::core::principal().vFilial);
    DM->Vendedor.open();
    TFrmManPageControl::formClose();
    DM->Municipios.close();
}

// Lays out the buttons of the picker. Edit and view share the position at 86, so exactly one of
// them is to be shown there, followed by select at 167 and cancel at 248.
void TFrmCliforn::DefinirBotoes(bool AbIncluir)
{
    TFrmManPageControl::DefinirBotoes(AbIncluir);
    if (edita_) {
        BtnAlterar->show();
    } else {
        BtnAlterar->hide();
        BtnVisualizar->move(86, BtnVisualizar->y());
        BtnVisualizar->show();
    }
    BtnSelecionar->move(167, BtnSelecionar->y());
    BtnCancelar2->move(248, BtnCancelar2->y());
}

// Every change of the dataset reloads the controls, which moves the combo boxes. The flag keeps
// these moves from being written back as if the user had made them. It is a plain bool and not a
// counter: whichever reload ends first clears it.
void TFrmCliforn::TabelaMudou(nvx::db::DataSetChange mudanca)
{
    carregando_ = true;
    TFrmManPageControl::TabelaMudou(mudanca);
    carregaOpcoes();
    // montaFicha closes and opens the query before satelites_ is created, so a change can be
    // reported while the pointer is still null. The test of DBCod in carregaOpcoes serves the same
    // stage.
    if (satelites_)
        satelites_->MostraVerbos();
    carregando_ = false;
}

// Shows the row's codes in the coded combo boxes. A code that is not in the list gives index -1,
// which max raises to 0, so the first item is shown without the row being touched.
void TFrmCliforn::carregaOpcoes()
{
    nvx::db::DataSet* t = Tabela();
    for (auto& o : opcoes_) {
        const QString v = t->active() && !t->isEmpty() ? (*t)[o->campo].asString().trimmed() : QString();
        o->combo->setCurrentIndex(std::max(0, int(o->valores.indexOf(v))));
        o->combo->setEnabled(t->editing());
    }
    // The code identifies the customer in the other tables, so it can be typed during an insertion
    // and is locked once the row exists.
    if (DBCod)
        DBCod->setEnabled(t->state() == nvx::db::DataSetState::Insert);
}

// ---------------------------------------------------------------- search

void TFrmCliforn::BtnFiltrarClick()
{
    nvx::core::Ampulheta ampulheta;
    const QString t = EdtPesquisa->text().trimmed();
    QString condicao;
    QVariantMap valores;
    // Builds a "contains" condition that ignores case: "silva" is searched as '%silva%'. The
    // column name is joined into the statement and must stay a literal from this method; the typed
    // text travels as a parameter, with its own wildcards escaped.
    const auto contem = [&](const char* coluna) {
        condicao = QStringLiteral(" and upper(") + QString::fromLatin1(coluna)
                   + QStringLiteral(") like upper(:texto) escape '\\'");
        valores[QStringLiteral("texto")] = QString(QLatin1Char('%') + Bib::EscapaLike(t) + QLatin1Char('%'));
    };
    switch (TipoPesq->currentIndex()) {
    case 1:
        condicao = QStringLiteral(" and cgc=:cgc");
        // Confirmar stores CGC as bare digits, so the mask is taken off the typed text before
        // comparing. The match is exact; part of a document finds nothing.
        valores[QStringLiteral("cgc")] = Bib::SoNumeros(t);
        break;
    case 2:
        contem("razsocial");
        break;
    default: {
        bool numero = false;
        const qlonglong n = t.toLongLong(&numero);
        // A short non-negative number is taken as a code: "1234" is looked up as codvorla
        // "0000001234", as codigo "1234" and as card 1234. Anything else, including a number of 11
        // digits, searches the name. An empty text is not a number either, so it becomes like '%%'
        // and lists every customer that has a name.
        if (t.size() <= 10 && numero && n >= 0) {
            condicao = QStringLiteral(" and (codvorla=:vorla or codigo=:codigo or vorlacard=:cartao)");
            valores[QStringLiteral("vorla")] = Bib::ZerosEsquerda(QString::number(n), 10);
            valores[QStringLiteral("codigo")] = t;
            valores[QStringLiteral("cartao")] = n;
        } else {
            contem("nome");
        }
    }
    }
    if (selecao())
        condicao += QStringLiteral(" and ativo='S'");
    // A customer type set in vTipoCli narrows every search until it is cleared again.
    if (!vTipoCli.isEmpty()) {
        condicao += QStringLiteral(" and tipo_cli=:tipocli");
        valores[QStringLiteral("tipocli")] = vTipoCli;
    }
    nvx::db::Query& c = DM->Clientes;
    c.close();
    c.setSql(QStringLiteral("select * from cliforn where tipo='C'") + condicao + QStringLiteral(" order by nome"));
    // The values are set after setSql because they belong to the parameters of the new statement.
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        c.setParam(it.key(), it.value());
    c.open();
    // In a picker a single match leaves nothing to choose, so it is selected at once.
    if (selecao() && c.recordCount() == 1)
        Selecionar();
}

// The first Enter filters; once at least two customers are listed, the next Enter acts on the
// current one like a double click. With no row or just one, Enter filters again.
void TFrmCliforn::EdtPesquisaKeyPress(QChar& Key)
{
    if (Key != QChar(13))
        return;
    // Clearing the key tells the caller that Enter has been handled.
    Key = QChar(0);
    if (DM->Clientes.active() && DM->Clientes.recordCount() >= 2)
        GrdManutencaoDblClick();
    else
        BtnFiltrarClick();
}

void TFrmCliforn::GrdManutencaoDblClick()
{
    if (selecao())
        Selecionar();
    else if (edita_)
        Alterar();
    else
        Visualizar();
    // Puts the record page back on its first tab, whichever tab was left open by the previous
    // customer.
    PG->setCurrentIndex(0);
}

// ---------------------------------------------------------------- the verbs

void TFrmCliforn::Incluir()
{
    // Starts a customer under a provisional code, with defaults for person type, status, type and
    // city. The later steps depend on the earlier ones: the row must be in insertion before the
    // defaults are written, and the city list needs the municipalities opened from the branch's
    // address.
    DM->Municipios.close();
    nvx::db::Query& c = DM->Clientes;
    if (!c.active()) {
        c.setSql(QStringLiteral("select * from cliforn where tipo='C' and codigo='000000' order by nome"));
        c.open();
    }
    // Addresses and contacts typed before the first save belong to the provisional code.
    // GravaParte receives both datasets and returns the final code, on which Confirmar opens the
    // satellites again.
    satelites_->Abre(kCodigoAGerar);
    TFrmManPageControl::Incluir();
    PG->setCurrentIndex(0);
    c[QStringLiteral("CODIGO")] = kCodigoAGerar;
    c[QStringLiteral("FJ")] = QStringLiteral("F");
    c[QStringLiteral("ATIVO")] = QStringLiteral("S");
    c[QStringLiteral("TIPO_CLI")] = QStringLiteral("V");
    c[QStringLiteral("TIPO")] = kC;
    // A new customer is assumed to live in the city of the working branch. If the branch has no
    // row in empresa, city and state stay blank and Confirmar will ask for them.
    nvx::db::Query empresa(&DM->connection());
    empresa.setSql(QStringLiteral("select codmun, cidade, estado from empresa where filial=:filial"));
    empresa.setParam(QStringLiteral("filial"), nvx::core::principal().vFilial);
    empresa.open();
    if (!empresa.eof()) {
        c[QStringLiteral("CODMUN")] = empresa[QStringLiteral("CODMUN")].value();
        c[QStringLiteral("CIDADE")] = empresa[QStringLiteral("CIDADE")].value();
        c[QStringLiteral("ESTADO")] = empresa[QStringLiteral("ESTADO")].value();
        Bib::AchaMunicipio(empresa[QStringLiteral("ESTADO")].asString(), empresa[QStringLiteral("CIDADE")].asString());
    }
    carregaCidades();
    mostraCidadeLivre(false);
    ChCondPg();
    // The snapshot is taken after the defaults, so a new customer saved without touching the
    // billing tab counts as unchanged.
    lembraFaturamento();
    // With no document on file, Confirmar looks for another customer with the same one.
    docArquivado_.clear();
    // Called directly because the combo's own handler ignores index changes made during a reload,
    // and the check boxes must still follow the default "F".
    DBFJChange();
    mostraCampos();
    abreFicha();
    if (isVisible())
        DBNome->setFocus();
}

// Opens the current customer for editing. The base class may refuse, in which case nothing here
// has been loaded yet. After that, the payment panel, the billing snapshot and the document on
// file are taken from the stored row, before the user can change it.
void TFrmCliforn::Alterar()
{
    if (!DM->Clientes.active())
        return;
    TFrmManPageControl::Alterar();
    if (!Tabela()->editing())
        return; // refused: the list stays
    nvx::db::Query& c = DM->Clientes;
    const QString codigo = c[QStringLiteral("CODIGO")].asString();
    // The discount queries take the customer as a parameter, so they are closed and opened again
    // for each record.
    for (nvx::db::Query* q : {&DM->CFDesc, &DM->CFLV}) {
        q->close();
        q->setParam(QStringLiteral("cliforn"), codigo);
        q->open();
    }
    satelites_->Abre(codigo);
    PG->setCurrentIndex(0);
    ChCondPg();
    lembraFaturamento();
    // Kept as digits to tell Confirmar that this customer already had a document, which skips the
    // search for duplicates. The mask put into the row is for display; Confirmar replaces it with
    // digits.
    docArquivado_ = Bib::SoNumeros(c[QStringLiteral("CGC")].asString());
    if (!docArquivado_.isEmpty())
        c[QStringLiteral("CGC")] = Bib::MascaraCNPJCPF(docArquivado_);
    MostraCidade();
    abreFicha();
}

void TFrmCliforn::Visualizar()
{
    if (!DM->Clientes.active() || DM->Clientes.isEmpty())
        return;
    const QString codigo = DM->Clientes[QStringLiteral("CODIGO")].asString();
    satelites_->Abre(codigo);
    TFrmManPageControl::Visualizar();
    docArquivado_ = Bib::SoNumeros(DM->Clientes[QStringLiteral("CGC")].asString());
    // The row is not in edit here, so the mask goes into the control and not into the column as in
    // Alterar.
    DBCGC->setText(Bib::MascaraCNPJCPF(docArquivado_));
    ChCondPg();
    MostraCidade();
    abreFicha();
}

// The last step shared by Incluir, Alterar and Visualizar: refreshes what depends on the row but
// is not bound to a column.
void TFrmCliforn::abreFicha()
{
    mostraCaixasFJ();
    refazRotulos();
    mostraVorla();
}

// Saves in stages: required fields, documents and billing rights, duplicate document, derived
// columns, then GravaParte. Each refusal returns before anything is stored, leaving the page open
// with the data typed. On a row that is not in edit, as when viewing, the checks on state, city
// and documents and the saving are skipped.
void TFrmCliforn::Confirmar()
{
    nvx::db::Query& c = DM->Clientes;
    if (c[QStringLiteral("NOME")].asString().trimmed().isEmpty()) {
        nvx::ui::warning(QStringLiteral("O Campo NOME é obrigatório!"));
        return;
    }
    // Both states are read up front because the code after GravaParte still needs to know whether
    // this was an insertion.
    const bool editando = c.editing();
    const bool inserindo = c.state() == nvx::db::DataSetState::Insert;
    const QString uf = c[QStringLiteral("ESTADO")].asString().trimmed();
    if (editando) {
        if (uf.isEmpty()) {
            nvx::ui::warning(QStringLiteral("O campo ESTADO não está preenchido!"), kAtencao);
            return;
        }
        if (c[QStringLiteral("CIDADE")].asString().trimmed().isEmpty()) {
            nvx::ui::warning(QStringLiteral("O campo CIDADE não está preenchido!"), kAtencao);
            return;
        }
        // The check receives a copy, so the row keeps its text until the digits are stored further
        // down.
        QString cgc = c[QStringLiteral("CGC")].asString();
        if (!ValidaDocumentosParte(c[QStringLiteral("FJ")].asString(), cgc, uf, c[QStringLiteral("INSCR")].asString()))
            return;
        // The billing columns move only with the right to change customers, whatever
        // the state of the tabs.
        if (!edita_ && faturamentoMudou()) {
            nvx::ui::warning(
                QStringLiteral("Você não tem permissão para alterar os dados de faturamento do cliente."),
                QStringLiteral("Atenção:"));
            return;
        }
    }
    const QString digitos = Bib::SoNumeros(c[QStringLiteral("CGC")].asString());
    // Asks about duplicates when the customer had no document on opening and has one now, which
    // covers new customers as well. The user may answer yes and keep two customers with one
    // document; the customer's own code is left out of the search.
    if (docArquivado_.isEmpty() && !digitos.isEmpty()) {
        nvx::db::Query q(&DM->connection());
        q.setSql(QStringLiteral("select codigo, nome from cliforn where tipo='C' and cgc=:cgc and codigo<>:codigo"));
        q.setParam(QStringLiteral("cgc"), digitos);
        q.setParam(QStringLiteral("codigo"), c[QStringLiteral("CODIGO")].asString());
        q.open();
        if (!q.eof()
            && !nvx::ui::confirm(QStringLiteral("CGC/CPF já cadastrado:\r") + q[QStringLiteral("CODIGO")].asString()
                                     + QStringLiteral(" - ") + q[QStringLiteral("NOME")].asString()
                                     + QStringLiteral("\rContinuar?"),
                                 QStringLiteral("Atenção:")))
            return;
    }
    if (editando) {
        // The dates come from the server's clock, so workstations with a wrong date do not affect
        // them. DTCAD is stamped once, at insertion, and DTATUAL at each later change.
        if (inserindo)
            c[QStringLiteral("DTCAD")] = nvx::core::agoraServidor().date();
        else
            c[QStringLiteral("DTATUAL")] = nvx::core::agoraServidor().date();
        // The panel is encoded into CONDPG for users with the right. For the others a stored
        // condition stays as it is and a new customer gets "0". An encoding error stops the saving
        // before the row is sent.
        if (edita_) {
            CondicaoPagamento cp;
            cp.aVista = AVista->isChecked();
            cp.base = BaseVencimento(Fora->currentIndex());
            cp.dias = {Parc1->value(), Parc2->value(), Parc3->value(), Parc4->value()};
            const CodigoCONDPG cod = CodificaCONDPG(cp, QStringLiteral("cliente ") + c[QStringLiteral("NOME")].asString());
            if (!cod.erro.isEmpty()) {
                nvx::ui::warning(cod.erro, QStringLiteral("Atenção:"));
                return;
            }
            c[QStringLiteral("CONDPG")] = cod.codigo;
        } else if (inserindo) {
            c[QStringLiteral("CONDPG")] = QStringLiteral("0");
        }
        // Takes off the mask that Alterar put in, since the searches compare bare digits.
        c[QStringLiteral("CGC")] = digitos;
        c[QStringLiteral("SETBOL")] = DBSetBol->currentText();
        const QString codigo = GravaParte(DM->connection(), c, kC, &DM->Entrega, &DM->Contatos);
        // Moves the satellites from the provisional code to the one the customer was saved under.
        if (inserindo)
            satelites_->Abre(codigo);
    }
    DBCod->setEnabled(false);
    TFrmManPageControl::Confirmar();
    DM->Municipios.close();
    // A form opened for one customer hands it back to the opener as the selected one.
    if (SoAlterar)
        Selecionar();
}

void TFrmCliforn::Cancelar()
{
    TFrmManPageControl::Cancelar();
    limpaSatelites();
    DM->Municipios.close();
    if (SoAlterar)
        close();
}

void TFrmCliforn::limpaSatelites()
{
    // Addresses and contacts typed for a customer never saved go with it.
    satelites_->Cancela();
    descontos_->Cancela();
}

// Deletes the current customer after two checks for use. ParteEmUso is asked before the question,
// so that the user is not asked in vain; ExcluiParte can return a reason of its own, which covers
// a use recorded while the question was on screen. An empty reason means that the row was deleted.
void TFrmCliforn::Excluir()
{
    nvx::db::Query& c = DM->Clientes;
    if (!c.active())
        return;
    if (c.isEmpty()) {
        TFrmManPageControl::Excluir(); // "Cadastro Vazio"
        return;
    }
    const QString codigo = c[QStringLiteral("CODIGO")].asString();
    const QString filial = nvx::core::principal().vFilial;
    QString motivo = ParteEmUso(DM->connection(), kC, codigo, filial);
    if (motivo.isEmpty()) {
        if (!nvx::ui::confirm(QStringLiteral("Confirma a exclusão do registro?"), QStringLiteral("Atenção")))
            return;
        try {
            motivo = ExcluiParte(DM->connection(), kC, codigo, filial);
        } catch (const nvx::db::DbError&) {
            // A database error, such as a row held by someone else, leaves the customer in the
            // list and ends the attempt with a message.
            nvx::ui::warning(QStringLiteral("Registro não disponível para exclusão\rTente novamente mais tarde"));
            return;
        }
    }
    if (!motivo.isEmpty()) {
        nvx::ui::warning(motivo, QStringLiteral("Atenção:"));
        return;
    }
    // The deletion ran outside this query, so the list is read again to drop the row.
    c.refresh();
}

// ---------------------------------------------------------------- record page

void TFrmCliforn::lembraFaturamento()
{
    // The values are stored in the order of kFaturamento, and faturamentoMudou compares them by
    // position.
    faturamento_.clear();
    for (const char* col : kFaturamento)
        faturamento_.push_back(DM->Clientes[QString::fromLatin1(col)].value());
}

// Compares the billing columns with the snapshot taken when the record was opened. Confirmar uses
// the answer for users without the right, so true means refusal, and a snapshot of the wrong size
// also counts as changed.
bool TFrmCliforn::faturamentoMudou() const
{
    // A row put in edit by other means than the screen's verbs: nothing to compare.
    if (faturamento_.size() != std::size(kFaturamento))
        return true;
    size_t i = 0;
    for (const char* col : kFaturamento) {
        if (comoTexto(DM->Clientes[QString::fromLatin1(col)].value()) != comoTexto(faturamento_.at(i++)))
            return true;
    }
    return false;
}

// Passes each typed text to CompletaCodigo during an insertion. If the text comes back unchanged,
// nothing is written here and the cursor stays where the user is typing; otherwise the row and the
// box both take the completed code.
void TFrmCliforn::DBCodChange()
{
    nvx::db::Query& c = DM->Clientes;
    if (c.state() != nvx::db::DataSetState::Insert)
        return;
    const QString t = DBCod->text();
    const QString codigo = CompletaCodigo(DM->connection(), kC, t);
    if (codigo != t) {
        c[QStringLiteral("CODIGO")] = codigo;
        DBCod->setText(codigo);
    }
}

// On leaving the name, a blank company name takes the same text. One already filled in is kept, so
// correcting the name later does not overwrite it.
void TFrmCliforn::DBNomeExit()
{
    nvx::db::Query& c = DM->Clientes;
    if (c.editing() && c[QStringLiteral("RAZSOCIAL")].asString().trimmed().isEmpty())
        c[QStringLiteral("RAZSOCIAL")] = c[QStringLiteral("NOME")].asString();
    DBRazSocial->setText(c[QStringLiteral("RAZSOCIAL")].asString());
}

// Index 1 is "Jurídica". Companies see the taxpayer box and individuals the foreigner box; the
// first can be changed only while the row is in edit.
void TFrmCliforn::mostraCaixasFJ()
{
    const bool juridica = DBFJ->currentIndex() == 1;
    DBContribuinte->setVisible(juridica);
    DBContribuinte->setEnabled(juridica && DM->Clientes.editing());
    DBEstrangeiro->setVisible(!juridica);
}

// Applies the person type to the two check box columns. An individual is not a taxpayer, so
// CONTRIBUINTE is cleared in any edit; for a company it is set on insertion only, so that changing
// a stored customer does not override a choice. Outside an edit just the visibility changes.
void TFrmCliforn::DBFJChange()
{
    nvx::db::Query& c = DM->Clientes;
    const bool juridica = DBFJ->currentIndex() == 1;
    const bool inserindo = c.state() == nvx::db::DataSetState::Insert;
    mostraCaixasFJ();
    if (!c.editing())
        return;
    if (juridica) {
        if (inserindo)
            c[QStringLiteral("CONTRIBUINTE")] = true;
    } else {
        c[QStringLiteral("CONTRIBUINTE")] = false;
        if (inserindo)
            c[QStringLiteral("ESTRANGEIRO")] = false;
    }
    mostraCampos();
}

// Needed after code has written into the row, so that bound controls and coded combo boxes show
// it, with the flag set to keep the reload from being taken for user input.
void TFrmCliforn::mostraCampos()
{
    carregando_ = true;
    CarregaCampos();
    carregaOpcoes();
    carregando_ = false;
}

void TFrmCliforn::mostraCidadeLivre(bool exterior)
{
    DBNOMECIDADE->setVisible(exterior);
    DBCidade->setVisible(!exterior);
}

// Filling the list moves the combo's index, which would otherwise write the municipality code of a
// passing item into CODMUN. The fields are loaded after the list, because the row's city can be
// shown only once its item exists. DM->Municipios must already be open on the right state.
void TFrmCliforn::carregaCidades()
{
    carregando_ = true;
    PreencheCidades(DBCidade, QVariant());
    CarregaCampos();
    carregando_ = false;
}

// Reacts to a state chosen by the user. "EX" switches to the free text city and a blank state just
// shows the list; both leave CIDADE and CODMUN as they are.
void TFrmCliforn::DBESTADOChange()
{
    nvx::db::Query& c = DM->Clientes;
    const QString uf = DBESTADO->currentText();
    if (uf == kEX || uf.isEmpty()) {
        mostraCidadeLivre(uf == kEX);
        return;
    }
    mostraCidadeLivre(false);
    if (Bib::AchaMunicipio(uf, QString())) {
        DBCidade->setToolTip(QStringLiteral("Selecione a cidade desejada"));
        // The old city belongs to the previous state, so name and code are cleared together before
        // the new list is shown. Otherwise the row could keep a municipality of another state.
        c[QStringLiteral("CIDADE")] = QVariant();
        c[QStringLiteral("CODMUN")] = QVariant();
        carregaCidades();
    } else {
        nvx::ui::error(QStringLiteral("Digite um estado válido."), kAtencao);
        // A state without municipalities is blanked in the row, and the controls are reloaded so
        // the box agrees with it.
        c[QStringLiteral("ESTADO")] = QString();
        mostraCampos();
        DBESTADO->setFocus();
    }
}

// True lets the focus leave. Outside an edit nothing can be corrected, so the state is not
// checked.
bool TFrmCliforn::DBESTADOExit()
{
    return !DM->Clientes.editing() || EstadoCadastrado(DBESTADO);
}

// Matches the stored city with the municipality table when a record opens. While editing, the
// table's spelling and code replace the row's; while viewing, the row is left alone. Each path
// prepares DM->Municipios before carregaCidades fills the list at the end.
void TFrmCliforn::MostraCidade()
{
    nvx::db::Query& c = DM->Clientes;
    const QString uf = c[QStringLiteral("ESTADO")].asString().trimmed();
    const QString cidade = c[QStringLiteral("CIDADE")].asString().trimmed();
    mostraCidadeLivre(uf == kEX);
    if (uf != kEX && !cidade.isEmpty()) {
        if (Bib::AchaMunicipio(uf, cidade)) {
            if (c.editing()) {
                c[QStringLiteral("CIDADE")] = DM->Municipios[QStringLiteral("MUNICIPIO")].value();
                c[QStringLiteral("CODMUN")] = DM->Municipios[QStringLiteral("CODMUN")].value();
            }
        } else {
            // For an unknown city the user is told, and the whole list of the state is loaded
            // instead so the right one can be picked.
            nvx::ui::showMessage(cidade + QStringLiteral(" não foi encontrada na tabela de cidades.")
                                     + QStringLiteral(" Selecione o registro correspondente"),
                                 kAtencao);
            Bib::AchaMunicipio(uf, QString());
            DBCidade->setFocus();
        }
    } else if (uf == kEX && !cidade.isEmpty()) {
        Bib::AchaMunicipio(kEX, cidade);
    }
    carregaCidades();
}

// The reverse of the encoding in Confirmar: spreads CONDPG over the radio buttons, the four day
// boxes and the due date base. A text that cannot be decoded gives a warning, and the panel still
// shows what the decoder returned.
void TFrmCliforn::ChCondPg()
{
    nvx::db::Query& c = DM->Clientes;
    const PainelCONDPG p = DecodificaCONDPG(c[QStringLiteral("CONDPG")].asString(),
                                            QStringLiteral("cliente ") + c[QStringLiteral("CODIGO")].asString());
    if (!p.erro.isEmpty())
        nvx::ui::warning(p.erro, QStringLiteral("Atenção:"));
    (p.condicao.aVista ? AVista : Parcelado)->setChecked(true);
    Parc1->setValue(p.condicao.dias[0]);
    Parc2->setValue(p.condicao.dias[1]);
    Parc3->setValue(p.condicao.dias[2]);
    Parc4->setValue(p.condicao.dias[3]);
    Fora->setCurrentIndex(int(p.condicao.base));
    // toggled is not emitted when the button was already checked, for instance between two cash
    // customers, so the boxes are enabled or disabled explicitly.
    AVistaClick();
}

// Only the enabling changes. The day values stay in the boxes, so switching to cash and back does
// not lose them.
void TFrmCliforn::AVistaClick()
{
    const bool parcelado = Parcelado->isChecked();
    for (QSpinBox* s : {Parc1, Parc2, Parc3, Parc4})
        s->setEnabled(parcelado);
}

// These labels show names for codes and are not bound to columns, so each opened record has to
// refresh them. The pickers set their own label after a choice.
void TFrmCliforn::refazRotulos()
{
    nvx::db::Query& c = DM->Clientes;
    LblEspec1->setText(Bib::NomeEspec(c[QStringLiteral("SUBJ1")].asString()));
    LblEspec2->setText(Bib::NomeEspec(c[QStringLiteral("SUBJ2")].asString()));
    LbTipoCli->setText(nomeEm(DM->Tipo_Cliente, c[QStringLiteral("TIPO_CLI")].asString()));
    LblVendedor->setText(nomeEm(DM->Vendedor, c[QStringLiteral("VENDEDOR")].asString()));
    LblPais->setText(TFrmPaises::Nome(c[QStringLiteral("PAIS")].asInteger()));
    LblPaisC->setText(TFrmPaises::Nome(c[QStringLiteral("PAISC")].asInteger()));
    LblTransp->setText(nomeEm(DM->TRANSP, c[QStringLiteral("TRANSP")].asString()));
}

// Chooses between entering a card and showing its balance. A null card number and 0 both mean no
// card.
void TFrmCliforn::mostraVorla()
{
    nvx::db::Query& c = DM->Clientes;
    CodVorla->setText(QStringLiteral("Vorla: ") + c[QStringLiteral("CODVORLA")].asString());
    CodVorla->show();
    const qint64 cartao = c[QStringLiteral("VORLACARD")].isNull() ? 0 : c[QStringLiteral("VORLACARD")].asInteger();
    GBVorlaCard->setVisible(cartao == 0);
    GBSaldoAdv->setVisible(cartao != 0);
    if (cartao == 0)
        return;
    nvx::db::Query q(&DM->connection());
    q.setSql(QStringLiteral("select saldo, dtatual from vorlaadv where vorlacard=:cartao"));
    q.setParam(QStringLiteral("cartao"), cartao);
    q.open();
    // A balance is shown only when exactly one row matches. For card 123 without a row the label
    // shows code 123, balance 0 and no date.
    const bool um = q.recordCount() == 1;
    LblSaldoAdv->setText(QStringLiteral("Código: ") + QString::number(cartao) + QStringLiteral("   Saldo: ")
                         + (um ? QString::number(q[QStringLiteral("SALDO")].asFloat(), 'f', 2) : QStringLiteral("0"))
                         + QStringLiteral("   Atualiz: ")
                         + (um ? q[QStringLiteral("DTATUAL")].asDateTime().date().toString(QStringLiteral("dd/MM/yyyy"))
                               : QString()));
}

void TFrmCliforn::BtnCEPClick()
{
    nvx::db::Query& c = DM->Clientes;
    if (!c.editing())
        return;
    // The address found is written into the row itself. If the lookup returns false, the controls
    // and the focus stay as they are.
    if (!PreencheEnderecoCEP(c, c[QStringLiteral("CEP")].asString()))
        return;
    mostraCidadeLivre(false);
    // Reloads the bound controls along with the city list, so the street and district just written
    // appear too. The focus then goes to the house number, which a postcode does not give.
    carregaCidades();
    DBNum->setFocus();
}

// ---------------------------------------------------------------- pickers

void TFrmCliforn::BtnEspecClick(int qual)
{
    nvx::db::Query& c = DM->Clientes;
    QString codigo, nome;
    // The edit state is tested first, so the picker does not open while viewing. A value of 1 for
    // qual means SUBJ1, and any other means SUBJ2.
    if (!c.editing()
        || !nvx::core::escolheNoCadastro(QStringLiteral("Cadastro de Especialidades"),
                                         QStringLiteral("select codigo, nome from espec order by codigo"), codigo, nome,
                                         this))
        return;
    c[qual == 1 ? QStringLiteral("SUBJ1") : QStringLiteral("SUBJ2")] = codigo;
    mostraCampos();
    (qual == 1 ? LblEspec1 : LblEspec2)->setText(nome);
}

void TFrmCliforn::BtnTipoCliClick()
{
    nvx::db::Query& c = DM->Clientes;
    QString codigo, nome;
    if (!c.editing()
        || !nvx::core::escolheNoCadastro(QStringLiteral("Cadastro de Tipos de Clientes"),
                                         QStringLiteral("select codigo, nome from tipo_cliente order by codigo"), codigo,
                                         nome, this))
        return;
    c[QStringLiteral("TIPO_CLI")] = codigo;
    mostraCampos();
    LbTipoCli->setText(nome);
    DBTipoCLi->setFocus();
}

void TFrmCliforn::BtnTranspClick()
{
    nvx::db::Query& c = DM->Clientes;
    if (!c.editing())
        return;
    const QVariantMap t = nvx::core::escolheEmTela({QStringLiteral("TFrmTransp"), {}}, this, QStringLiteral("BtnTransp"));
    // The filter is switched off before the answer is examined, so that it is removed from the
    // shared dataset even when the user picks nothing.
    DM->TRANSP.setFiltered(false);
    if (t.isEmpty())
        return;
    c[QStringLiteral("TRANSP")] = t.value(QStringLiteral("CODIGO"));
    mostraCampos();
    LblTransp->setText(t.value(QStringLiteral("NOME")).toString());
    DBTransp->setFocus();
}

void TFrmCliforn::BtnPaisClick(int qual)
{
    int codigo = 0;
    QString nome;
    // Unlike the other pickers, the list opens while viewing too; the choice is then dropped by
    // the edit test below. With qual 1 it goes to the billing country, otherwise to the customer's
    // own.
    if (!TFrmPaises::Escolhe(codigo, nome, this))
        return;
    nvx::db::Query& c = DM->Clientes;
    if (!c.editing())
        return;
    c[qual == 1 ? QStringLiteral("PAISC") : QStringLiteral("PAIS")] = codigo;
    mostraCampos();
    (qual == 1 ? LblPaisC : LblPais)->setText(nome);
    (qual == 1 ? DBPaisC : DbPais)->setFocus();
}

} // namespace nvx::parties
