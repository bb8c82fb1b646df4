/*
 * Edits the product types, each holding the tax codes, rates and markup shared by the products of
 * that type, and keeps those rates in step with downloaded tax tables. Everything works on the
 * current row of the shared dataset DM->Tipo_Produto: text fields are bound to it by column, while
 * the combo boxes are not, so TbsFichaEnter loads them from the row and gravaListas writes them
 * back just before Confirmar validates. The company's tax regime decides whether the CST or the
 * CSOSN side of the form is in use. Typing an NCM looks up its rates for the open row, and BtnIBPT
 * starts the download that refreshes the tables and then the registered types.
 */
#include "catalog/tfrmcadtipoprod.h"
#include "catalog/textoscatalogo.h"
#include "catalog/nomecodigo.h"
#include "catalog/tabelasimpostos.h"
#include "core/bib/bib_cadastro_checks.h"
#include "core/forms/componentes.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "exchange/ftp/tfrmftp.h"
#include "platform/base/abort.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace nvx::catalog {

using core::DM;
namespace db = nvx::db;

namespace {

const char* const TituloIBPT = "Atualização IBPT/CEST";

// The position in this list is itself the stored value: ORIGEM receives the combo index, so "2 -
// Estrangeira" must stay third. Inserting or reordering entries would change the meaning of the
// rows already saved.
const std::vector<const char*> kOrigens = {"0 - Nacional", "1 - Estrangeira - Importado direto",
                                           "2 - Estrangeira - Adquirido de terceiros"};

// Here the stored code is the first two characters of the text, so the order is free but each
// entry must begin with its code. The uneven "10 -Tributada" still yields "10".
const std::vector<const char*> kCST = {
    "00 - Tributada integralmente.",
    "10 -Tributada e com cobrança do ICMS por subst tributária",
    "20 - Tributada com redução de base de cálculo",
    "30 - Isenta/não tributada e com cobrança do ICMS por subst tributária",
    "40 - Isenta",
    "41 - Não tributada",
    "50 - Suspensão",
    "51 - Diferimento",
    "60 - ICMS cobrado anteriormente por substituição tributária",
    "70 - Com red base de cálculo e cobrança do ICMS por subst tributária",
    "90 - Outros",
};

// These codes have three digits, so callers must pass 3 to seleciona and codigoDe; with 2, "101",
// "102" and "103" would all be cut to "10".
const std::vector<const char*> kCSOSN = {
    "101 - Tributada pelo Simples Nacional com permissão de crédito",
    "102 - Tributada pelo Simples Nacional sem permissão de crédito",
    "103 - Isenção do ICMS no Simples Nacional para faixa de receita bruta",
    "201 - Trib Simples com permissão de crédito e com cobrança do ICMS por subst tributária",
    "202 - Trib Simples sem permissão de crédito e com cobrança do ICMS por subst tributária",
    "203 - Isenção ICMS no Simples para faixa de receita bruta e com cobrança do ICMS por subst tributária",
    "300 - Imune",
    "400 - Não tributada pelo Simples Nacional",
    "500 - ICMS cobrado anteriormente por substituição tributária (substituído) ou por antecipação",
    "900 - Outros",
};

// The trailing spaces in this and the following lists do not reach the database, since codigoDe
// keeps the two leading digits alone.
const std::vector<const char*> kIPIEntrada = {
    "00 Entrada com Recuperação de Crédito ", "01 Entrada Tributada com Alíquota Zero ", "02 Entrada Isenta ",
    "03 Entrada Não-Tributada ",             "04 Entrada Imune ",                     "05 Entrada com Suspensão ",
    "49 Outras Entradas ",
};

const std::vector<const char*> kIPISaida = {
    "50 Saída Tributada ",      "51 Saída Tributada com Alíquota Zero ", "52 Saída Isenta ",
    "53 Saída Não-Tributada ", "54 Saída Imune ",                       "55 Saída com Suspensão ",
    "99 Outras Saídas",
};

// Serves both CbPIS and CbCOFINS, so an entry changed here changes for both taxes; kPisEntrada is
// shared by the two purchase combos in the same way.
const std::vector<const char*> kPisSaida = {
    "01 Operação Tributável com Alíquota Básica ",
    "02 Operação Tributável com Alíquota Diferenciada ",
    "03 Operação Tributável com Alíquota por Unidade de Medida de Produto ",
    "04 Operação Tributável Monofásica - Revenda a Alíquota Zero ",
    "05 Operação Tributável por Substituição Tributária ",
    "06 Operação Tributável a Alíquota Zero ",
    "07 Operação Isenta da Contribuição ",
    "08 Operação sem Incidência da Contribuição ",
    "09 Operação com Suspensão da Contribuição ",
    "49 Outras Operações de Saída ",
    "99 Outras Operações",
};

const std::vector<const char*> kPisEntrada = {
    "50 Operação com Direito a Crédito - Vinculada Exclusivamente a Receita Tributada no Mercado Interno ",
    "51 Operação com Direito a Crédito - Vinculada Exclusivamente a Receita Não Tributada no Mercado Interno ",
    "52 Operação com Direito a Crédito - Vinculada Exclusivamente a Receita de Exportação ",
    "53 Operação com Direito a Crédito - Vinculada a Receitas Tributadas e Não-Tributadas no Mercado Interno ",
    "54 Operação com Direito a Crédito - Vinculada a Receitas Tributadas no Mercado Interno e de Exportação ",
    "55 Operação com Direito a Crédito - Vinculada a Receitas Não-Tributadas no Mercado Interno e de Exportação ",
    "56 Operação com Direito a Crédito - Vinculada a Receitas Tributadas e Não-Tributadas no Mercado Interno, e de "
    "Exportação ",
    "60 Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita Tributada no Mercado Interno ",
    "61 Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita Não-Tributada no Mercado "
    "Interno ",
    "62 Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita de Exportação ",
    "63 Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas e Não-Tributadas no Mercado "
    "Interno ",
    "64 Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas no Mercado Interno e de "
    "Exportação ",
    "65 Crédito Presumido - Operação de Aquisição Vinculada a Receitas Não-Tributadas no Mercado Interno e de "
    "Exportação ",
    "66 Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas e Não-Tributadas no Mercado "
    "Interno, e de Exportação ",
    "67 Crédito Presumido - Outras Operações ",
    "70 Operação de Aquisição sem Direito a Crédito ",
    "71 Operação de Aquisição com Isenção ",
    "72 Operação de Aquisição com Suspensão ",
    "73 Operação de Aquisição a Alíquota Zero ",
    "74 Operação de Aquisição sem Incidência da Contribuição ",
    "75 Operação de Aquisição por Substituição Tributária ",
    "98 Outras Operações de Entrada ",
    "99 Outras Operações",
};

// Each entry becomes a column name, "SP" giving MVA_SP, so an entry added here needs a matching
// column in the table. The order also sets the place of the field on the MVA tab.
const char* const kEstados[] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                                "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};

// Returns a reference to the field in the shared dataset, so assigning to the result writes into
// the current row. Writers need the dataset in insert or edit state first.
db::Field& tipo(const char* coluna)
{
    return DM->Tipo_Produto.fieldByName(QString::fromLatin1(coluna));
}

// Selects the entry whose first `n` characters are the stored code; none when no
// entry has them.
void seleciona(QComboBox* c, const QString& codigo, int n)
{
    // Clearing first matters because the combo may still show the previous record's choice; an
    // empty or unknown code must end with nothing selected.
    c->setCurrentIndex(-1);
    if (codigo.trimmed().isEmpty())
        return;
    // Both sides are cut to n characters, so with n = 2 a stored "60 " is trimmed to "60" and
    // finds "60 - ICMS cobrado...". A stored "6" matches nothing, because the length has to agree
    // too.
    for (int i = 0; i < c->count(); ++i)
        if (c->itemText(i).left(n) == codigo.trimmed().left(n))
            return c->setCurrentIndex(i);
}

// The inverse of seleciona. With no selection it gives an empty string, which vazio later reports
// as a missing field.
QString codigoDe(const QComboBox* c, int n)
{
    return c->currentIndex() < 0 ? QString() : c->currentText().left(n);
}

// Null and blank text both count as empty, but a zero does not: a rate of 0 is a valid answer for
// an exempt product.
bool vazio(const char* coluna)
{
    return tipo(coluna).isNull() || tipo(coluna).asString().trimmed().isEmpty();
}

} // namespace

TFrmCadTipoProd::TFrmCadTipoProd(QWidget* parent)
    : TFrmManPageControl(&DM->Tipo_Produto, parent)
{
    monta();
    // Closing before opening rereads the sections. The types dataset is opened just when it is
    // closed, so a list already open elsewhere keeps its current row.
    DM->Secao.close();
    DM->Secao.open();
    if (!DM->Tipo_Produto.active())
        DM->Tipo_Produto.open();
}

// The y given is the top of the label and the box starts 16 pixels below it, so one label and box
// take 38 pixels; the rows of the form are therefore spaced 44 apart.
QLineEdit* TFrmCadTipoProd::edita(QWidget* pai, const char* nome, const char* coluna, const char* titulo, int x, int y,
                                  int w, bool numero)
{
    core::CriaRotulo(pai, QByteArray(QByteArray("Lb") + nome).constData(), titulo, QRect(x, y, w + 20, 16));
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setGeometry(x, y + 16, w, 22);
    // Held as a QString and captured by value below, because the connected function runs long
    // after this call has returned.
    const QString campo = QString::fromLatin1(coluna);
    VinculaCampo(e, campo);
    if (numero) {
        // A rate typed is stored as a number; an empty field as no value.
        connect(e, &QLineEdit::textEdited, this, [campo](const QString& t) {
            // textEdited fires on the user's typing and not on setText, so loading a record into
            // the box does not write back to the row. The editing test keeps keystrokes in a row
            // that is merely being viewed from touching the data.
            db::DataSet& ds = DM->Tipo_Produto;
            if (!ds.editing())
                return;
            if (t.trimmed().isEmpty())
                ds.fieldByName(campo).clear();
            else
                ds.fieldByName(campo) = db::Field::toDouble(t);
        });
    }
    return e;
}

// Unlike edita, this binds nothing to a column. A new combo must be added by hand to
// TbsFichaEnter, to the list enabled there and to gravaListas, or its choice is neither shown nor
// saved.
QComboBox* TFrmCadTipoProd::lista(QWidget* pai, const char* nome, const char* titulo,
                                  const std::vector<const char*>& itens, int x, int y, int w)
{
    core::CriaRotulo(pai, QByteArray(QByteArray("Lb") + nome).constData(), titulo)->setGeometry(x, y, w, 16);
    auto* c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    for (const char* i : itens)
        c->addItem(u8(i));
    c->setGeometry(x, y + 16, w, 22);
    return c;
}

void TFrmCadTipoProd::monta()
{
    setObjectName(QStringLiteral("FrmCadTipoProd"));
    setWindowTitle(u8("Cadastro de Tipo de Produto"));
    resize(820, 600);
    Modelo()->setColumns({u8("CODIGO"), u8("NOME"), u8("CLASSFISC"), u8("UN"), u8("CSTNAC"), u8("CSOSN"), u8("MARGEM")},
                         {u8("Código"), u8("Nome"), u8("NCM"), u8("UN"), u8("CST"), u8("CSOSN"), u8("MARKUP")});
    PesquisaPor = new QComboBox(Painel);
    PesquisaPor->setObjectName(QStringLiteral("PesquisaPor"));
    PesquisaPor->addItems({u8("Nome"), u8("NCM")});
    PesquisaPor->setGeometry(380, 59, 80, 22);
    LblVersao = core::CriaRotulo(Painel, "LblVersao", "Versão:");
    LblVersao->setGeometry(600, 62, 200, 18);
    BtnIBPT = new QToolButton(Painel);
    BtnIBPT->setText(u8("I&BPT/CEST"));
    BtnIBPT->setToolTip(u8("Inclui/Atualiza aliquotas IBPT/CEST"));
    BtnIBPT->setGeometry(480, 57, 100, 26);
    BtnIBPT->setObjectName(QStringLiteral("BtnIBPT"));
    connect(BtnIBPT, &QToolButton::clicked, this, [this] { core::Protegido([this] { BtnCancelar2Click(); }); });

    auto* ficha = new QWidget;
    ficha->setObjectName(QStringLiteral("PnFicha"));
    static_cast<QVBoxLayout*>(TbsFicha->layout())->insertWidget(0, ficha, 1);
    // Inserted at index 0 after the form panel, so the 40 pixels of space end up above it.
    static_cast<QVBoxLayout*>(TbsFicha->layout())->insertSpacing(0, 40);
    DBCodigo = edita(ficha, "DBCodigo", "CODIGO", "Código", 8, 0, 50, false);
    DBNome = edita(ficha, "DBNome", "NOME", "Descrição", 70, 0, 380, false);
    DBUn = edita(ficha, "DBUn", "UN", "Unid", 460, 0, 40, false);
    DBUn->setMaxLength(2);
    DBNCM = edita(ficha, "DBNCM", "CLASSFISC", "NCM/SH", 8, 44, 100, false);
    BtnAtIBPT = core::CriaBotao(ficha, "BtnAtIBPT", "Incluir/&Recalcular");
    BtnAtIBPT->setGeometry(115, 60, 120, 22);
    DBCest = edita(ficha, "DBCest", "CEST", "CEST", 245, 44, 90, false);
    CbOrigem = lista(ficha, "CbOrigem", "Origem", kOrigens, 345, 44, 260);
    DBSecao = edita(ficha, "DBSecao", "SECAO", "Seção", 8, 88, 50, true);
    LblSecao = core::CriaRotulo(ficha, "LblSecao");
    LblSecao->setGeometry(70, 108, 200, 18);
    DBMargem = edita(ficha, "DBMargem", "MARGEM", "MARKUP", 280, 88, 60, true);
    // The index equals the number of decimal places, which is why ARRED and AplicaMarkup can take
    // currentIndex directly.
    CbArred = lista(ficha, "CbArred", "Casas decimais", {"0", "1", "2"}, 350, 88, 100);
    BtnRecalc = core::CriaBotao(ficha, "BtnRecalc", "A&plicar", 0, "Aplicar Markup sobre os produtos deste tipo");
    BtnRecalc->setGeometry(460, 104, 80, 22);
    edita(ficha, "DBIbptFed", "IBPT_FED", "IBPT Federal %", 8, 132, 80, true);
    edita(ficha, "DBIbpt", "IBPT", "IBPT Estadual %", 110, 132, 80, true);
    edita(ficha, "DBIbptMun", "IBPT_MUN", "IBPT Municipal %", 212, 132, 80, true);

    PgcImpostos = new QTabWidget(ficha);
    PgcImpostos->setObjectName(QStringLiteral("PgcImpostos"));
    PgcImpostos->setGeometry(8, 180, 790, 230);
    TbsICMS = new QWidget;
    TbsICMS->setObjectName(QStringLiteral("TbsICMS"));
    TbsSimples = new QWidget;
    TbsSimples->setObjectName(QStringLiteral("TbsSimples"));
    auto* ipi = new QWidget;
    ipi->setObjectName(QStringLiteral("TbsIPI"));
    auto* pis = new QWidget;
    pis->setObjectName(QStringLiteral("TbsPisCofins"));
    TbsMVA = new QWidget;
    TbsMVA->setObjectName(QStringLiteral("TbsMVA"));
    PgcImpostos->addTab(TbsICMS, u8("ICMS"));
    PgcImpostos->addTab(TbsSimples, u8("ICMS Simples Nacional"));
    PgcImpostos->addTab(ipi, u8("IPI"));
    PgcImpostos->addTab(pis, u8("PIS/COFINS"));
    PgcImpostos->addTab(TbsMVA, u8("MVA"));
    CbCST = lista(TbsICMS, "CbCST", "CST ICMS", kCST, 8, 8, 500);
    edita(TbsICMS, "DBICMS", "ICMS", "ICMS %", 8, 52, 70, true);
    edita(TbsICMS, "DBRedICMS", "REDICMS", "Red. Base %", 100, 52, 70, true);
    edita(TbsICMS, "DBST", "ST", "IVA %", 192, 52, 70, true);
    CbCSOSN = lista(TbsSimples, "CbCSOSN", "CSOSN", kCSOSN, 8, 8, 600);
    // Bound to the same ICMS column as DBICMS on the other tab. TbsFichaEnter shows one of the two
    // tabs according to the regime, so the user meets one box for that rate.
    edita(TbsSimples, "DBICMSSimples", "ICMS", "ICMS %", 8, 52, 70, true);
    CbIPIE = lista(ipi, "CbIPIE", "CST IPI Entrada", kIPIEntrada, 8, 8, 400);
    CbIPIS = lista(ipi, "CbIPIS", "CST IPI Saída", kIPISaida, 8, 52, 400);
    edita(ipi, "DBIPI", "IPI", "IPI %", 420, 8, 70, true);
    CbPIS = lista(pis, "CbPIS", "CST PIS Saída", kPisSaida, 8, 8, 560);
    CbPISE = lista(pis, "CbPISE", "CST PIS Entrada", kPisEntrada, 8, 52, 560);
    CbCOFINS = lista(pis, "CbCOFINS", "CST COFINS Saída", kPisSaida, 8, 96, 560);
    CbCOFINSE = lista(pis, "CbCOFINSE", "CST COFINS Entrada", kPisEntrada, 8, 140, 560);
    edita(pis, "DBPIS", "PIS", "PIS %", 600, 8, 70, true);
    edita(pis, "DBCOFINS", "COFINS", "COFINS %", 600, 96, 70, true);
    int i = 0;
    for (const char* uf : kEstados) {
        // Nine fields to a row: MG has i = 10, so it lands in column 1 of row 1, at x = 93 and y =
        // 46, as DBMVA_MG over the column MVA_MG.
        const QByteArray coluna = QByteArray("MVA_") + uf;
        edita(TbsMVA, QByteArray(QByteArray("DB") + coluna).constData(), coluna.constData(), uf, 8 + (i % 9) * 85,
              (i / 9) * 46, 60, true);
        ++i;
    }

    Liga(BtnAtIBPT, [this] { BtnAtIBPTClick(); });
    Liga(BtnRecalc, [this] { BtnRecalcClick(); });
    connect(CbCST, &QComboBox::currentIndexChanged, this, [this] { CSTChange(); });
    // textChanged, unlike textEdited, also fires when a record is loaded, so the section name
    // follows both typing and moving to another type.
    connect(DBSecao, &QLineEdit::textChanged, this,
            [this](const QString& t) { LblSecao->setText(NomeDoCodigo("secao", t.trimmed())); });
    DBNCM->installEventFilter(this);
}

void TFrmCadTipoProd::formShow()
{
    TFrmManPageControl::formShow();
    mostraVersao();
}

// Reads the version from the database rather than from memory, so calling it again after a
// download shows the new one. With no stored version the label keeps its prefix alone.
void TFrmCadTipoProd::mostraVersao()
{
    const QVariant v = DM->connection().scalar(QStringLiteral("select ver_ibpt from ver_impostos"));
    LblVersao->setText(u8("Versão: ") + (db::Field::isBlank(v) ? QString() : v.toString()));
}

// Enter in the NCM box, or leaving it, does the same as pressing BtnAtIBPT. The event still goes
// on to the base class, so normal key and focus handling is kept.
bool TFrmCadTipoProd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBNCM) {
        const bool enter = event->type() == QEvent::KeyPress
            && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return
                || static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter);
        if (enter || event->type() == QEvent::FocusOut)
            core::Protegido([this] { BtnAtIBPTClick(); });
    }
    return TFrmManPageControl::eventFilter(watched, event);
}

// CRT 1 is the Simples Nacional regime. While the company dataset is closed the answer is false
// and the form works with the CST.
bool TFrmCadTipoProd::simples() const
{
    return DM->Empr.active() && DM->Empr[QStringLiteral("CRT")].asInteger() == 1;
}

void TFrmCadTipoProd::EdtPesquisaChange()
{
    const QString texto = EdtPesquisa->text();
    if (texto.isEmpty())
        return;
    const QString coluna = PesquisaPor->currentIndex() == 1 ? QStringLiteral("CLASSFISC") : QStringLiteral("NOME");
    db::DataSet& t = DM->Tipo_Produto;
    // The search moves the cursor of the dataset itself, so the position is kept to be restored
    // when nothing matches. On a match the cursor stays on the first row whose column begins with
    // the text, in whatever case it was typed.
    const int atual = t.recNo();
    for (t.first(); !t.eof(); t.next())
        if (t.fieldByName(coluna).asString().startsWith(texto, Qt::CaseInsensitive))
            return;
    t.setRecNo(atual);
}

void TFrmCadTipoProd::Incluir()
{
    // The base call comes first because the assignments below need the new row it opens. They
    // happen after it, so CarregaCampos is needed to bring the new code and the default unit to
    // the screen.
    TFrmManPageControl::Incluir();
    tipo("CODIGO") = NovoTpProd();
    tipo("UN") = QStringLiteral("UN");
    CarregaCampos();
    DBCodigo->setEnabled(true);
    TbsFichaEnter();
    DBNCM->setFocus();
}

void TFrmCadTipoProd::Alterar()
{
    TFrmManPageControl::Alterar();
    // Products refer to their type by this code in livros.tpprod, so changing it on an existing
    // type would leave them pointing at a code that is gone. Incluir enables the box again.
    DBCodigo->setEnabled(false);
    TbsFichaEnter();
}

void TFrmCadTipoProd::Visualizar()
{
    TFrmManPageControl::Visualizar();
    TbsFichaEnter();
}

// Brings what is not bound to a column into line with the current row: combos, visible tax tabs
// and enabled state. Incluir, Alterar and Visualizar call it after the base has set the dataset's
// state, which the last step reads.
void TFrmCadTipoProd::TbsFichaEnter()
{
    CbOrigem->setCurrentIndex(vazio("ORIGEM") ? -1 : tipo("ORIGEM").asInteger());
    const bool sn = simples();
    PgcImpostos->setTabVisible(PgcImpostos->indexOf(TbsICMS), !sn);
    PgcImpostos->setTabVisible(PgcImpostos->indexOf(TbsSimples), sn);
    if (sn) {
        PgcImpostos->setCurrentWidget(TbsSimples);
        seleciona(CbCSOSN, tipo("CSOSN").asString(), 3);
        // CSTChange returns at once under this regime, so the MVA tab has to be hidden here.
        PgcImpostos->setTabVisible(PgcImpostos->indexOf(TbsMVA), false);
    } else {
        PgcImpostos->setCurrentWidget(TbsICMS);
        seleciona(CbCST, tipo("CSTNAC").asString(), 2);
        // Called explicitly because the combo signals only a change of index: if the previous type
        // had the same CST, no signal comes and the tab would not be set.
        CSTChange();
    }
    seleciona(CbIPIE, tipo("CSTIPIE").asString(), 2);
    seleciona(CbIPIS, tipo("CSTIPIS").asString(), 2);
    seleciona(CbPIS, tipo("CSTPIS").asString(), 2);
    seleciona(CbPISE, tipo("CSTPISE").asString(), 2);
    seleciona(CbCOFINS, tipo("CSTCOFINS").asString(), 2);
    seleciona(CbCOFINSE, tipo("CSTCOFINSE").asString(), 2);
    // A type without a stored rounding shows two decimal places, index 2.
    CbArred->setCurrentIndex(vazio("ARRED") ? 2 : tipo("ARRED").asInteger());
    const bool editando = DM->Tipo_Produto.editing();
    for (QComboBox* c : {CbOrigem, CbCST, CbCSOSN, CbIPIE, CbIPIS, CbPIS, CbPISE, CbCOFINS, CbCOFINSE, CbArred})
        c->setEnabled(editando);
}

void TFrmCadTipoProd::CSTChange()
{
    if (simples())
        return;
    // The MVA tab shows for 10, 60 and 70. With nothing selected the code is empty, matches none
    // of them and the tab is hidden.
    const QString cst = codigoDe(CbCST, 2);
    PgcImpostos->setTabVisible(PgcImpostos->indexOf(TbsMVA),
                               cst == QLatin1String("10") || cst == QLatin1String("60") || cst == QLatin1String("70"));
}

// Needs the row in insert or edit state. Just the code of the current regime is written; the other
// column keeps what it had, so a change of regime does not erase it.
void TFrmCadTipoProd::gravaListas()
{
    // Index -1 is stored as null instead of a number, so that vazio sees the origin as missing and
    // TbsFichaEnter can show it as unselected.
    tipo("ORIGEM") = CbOrigem->currentIndex() < 0 ? QVariant() : QVariant(CbOrigem->currentIndex());
    if (simples())
        tipo("CSOSN") = codigoDe(CbCSOSN, 3);
    else
        tipo("CSTNAC") = codigoDe(CbCST, 2);
    tipo("CSTIPIS") = codigoDe(CbIPIS, 2);
    tipo("CSTIPIE") = codigoDe(CbIPIE, 2);
    tipo("CSTPIS") = codigoDe(CbPIS, 2);
    tipo("CSTPISE") = codigoDe(CbPISE, 2);
    tipo("CSTCOFINS") = codigoDe(CbCOFINS, 2);
    tipo("CSTCOFINSE") = codigoDe(CbCOFINSE, 2);
    tipo("ARRED") = CbArred->currentIndex() < 0 ? QVariant() : QVariant(CbArred->currentIndex());
    tipo("CADLOCAL") = QStringLiteral("S");
}

// Each failed check returns before the post, leaving the row open in editing so the user can
// correct it and confirm again.
void TFrmCadTipoProd::Confirmar()
{
    db::DataSet& t = DM->Tipo_Produto;
    if (!t.editing())
        return TFrmManPageControl::Confirmar();
    const QString codigo = tipo("CODIGO").asString().trimmed();
    // Checked on insertion alone: on an alteration the type's own row would be counted and the
    // save always refused.
    if (t.state() == db::DataSetState::Insert
        && DM->connection().scalar(QStringLiteral("select count(*) from tipo_produto where codigo=:c"), {codigo}).toInt()
            > 0) {
        ui::warning(u8("Código já cadastrado!"), u8(Atencao));
        DBCodigo->setFocus();
        return;
    }
    // Must run before the checks below, which read the dataset and would otherwise judge the old
    // combo values.
    gravaListas();
    // The rounding, the municipal rate and the MVA rates are not in this test and may stay empty.
    // CEST is checked apart, since it depends on the tax code.
    const bool incompleto = (vazio("CSTNAC") && vazio("CSOSN")) || vazio("SECAO") || vazio("IBPT_FED") || [] {
        for (const char* c : {"CODIGO", "NOME", "CLASSFISC", "ICMS", "IPI", "REDICMS", "CSTIPIS", "CSTIPIE", "UN", "ST",
                              "ORIGEM", "MARGEM", "CSTPIS", "CSTCOFINS", "PIS", "COFINS", "IBPT", "CSTPISE",
                              "CSTCOFINSE"})
            if (vazio(c))
                return true;
        return false;
    }();
    if (incompleto) {
        ui::warning(u8("Todos os campos devem ser preenchidos"), u8(Atencao));
        return;
    }
    const QString cst = simples() ? tipo("CSOSN").asString() : tipo("CSTNAC").asString();
    if (Bib::CSTComST(cst.trimmed()) && vazio("CEST")) {
        ui::warning(u8("O campo CEST é obrigatório para este CST ICMS"), u8(Atencao));
        DBCest->setFocus();
        return;
    }
    // The type and the export stamp of its stock are one step.
    core::Ampulheta ampulheta;
    // The commit comes last, so an exception while marking the stock or posting the type skips it.
    db::Transaction tr(DM->connection());
    MarcaEstoqueTipo(codigo, core::principal().vFilial);
    TFrmManPageControl::Confirmar();
    tr.commit();
}

void TFrmCadTipoProd::Excluir()
{
    db::DataSet& t = DM->Tipo_Produto;
    // A type still used by products is kept, as deleting it would leave them without one. With an
    // empty list there is no code to look up and the base class handles the call.
    if (!t.isEmpty()
        && DM->connection()
                   .scalar(QStringLiteral("select count(*) from livros where tpprod=:t"), {tipo("CODIGO").asString()})
                   .toInt()
            > 0) {
        ui::warning(u8("Há produtos deste tipo. Não é possível excluí-lo"), u8(Atencao));
        return;
    }
    TFrmManPageControl::Excluir();
}

void TFrmCadTipoProd::BtnRecalcClick()
{
    // A markup of zero is refused along with an empty one, before any price is touched.
    if (tipo("MARGEM").asFloat() == 0 || CbArred->currentIndex() < 0) {
        ui::warning(u8("Digite o markup e a qtde casas decimais antes de continuar"), u8(Atencao));
        DBMargem->setFocus();
        return;
    }
    if (ui::ui().message(u8(Atencao),
                         u8("Você irá recalcular o preço de venda de todos os produtos deste tipo. Continuar?"),
                         ui::Icon::Question, ui::Yes | ui::No)
        != ui::Yes)
        return;
    core::Ampulheta ampulheta;
    // Uses the markup in the row, which edita updates as the user types, and the decimals on the
    // screen; while editing, both may be values not yet saved.
    AplicaMarkup(tipo("CODIGO").asString(), tipo("MARGEM").asFloat(), CbArred->currentIndex());
}

void TFrmCadTipoProd::BtnAtIBPTClick()
{
    const QString ncm = DBNCM->text().trimmed();
    // Outside editing the lookup is skipped, so pressing Enter or leaving the box while viewing a
    // type changes nothing.
    if (!ncm.isEmpty() && DM->Tipo_Produto.editing())
        Atualiza_Aliq(ncm, QStringLiteral("Inclui"));
}

// With "Atualiza" the method opens and posts the row itself; with any other mode the caller must
// already have it in editing, and the values wait for the user to confirm.
void TFrmCadTipoProd::Atualiza_Aliq(const QString& ncm, const QString& modo)
{
    // With no origin chosen the index is -1 and max turns it into 0, national. An NCM that yields
    // no rates returns before the row is touched.
    db::DataSet& t = DM->Tipo_Produto;
    // While editing, the origin is the one chosen on the screen, not yet written back.
    const int origem = t.editing() ? std::max(0, CbOrigem->currentIndex()) : tipo("ORIGEM").asInteger();
    AliquotasNcm a;
    if (!LeAliquotasNcm(ncm, origem, a))
        return;
    if (modo == QLatin1String("Atualiza"))
        t.edit();
    // A name already given is kept and the table's description, cut to 50 characters, fills just
    // an empty one. CEST and the three rates are replaced each time.
    if (vazio("NOME"))
        tipo("NOME") = a.descricao.left(50);
    tipo("CEST") = a.cest;
    tipo("IBPT_FED") = a.federal;
    tipo("IBPT") = a.estadual;
    tipo("IBPT_MUN") = a.municipal;
    if (modo == QLatin1String("Atualiza"))
        t.post();
    CarregaCampos();
}

// Despite its name, this starts the update of the tax tables; BtnIBPT is connected to it in monta.
void TFrmCadTipoProd::BtnCancelar2Click()
{
    if (ui::ui().message(u8("Aliquotas IBPT"),
                         u8("Esta rotina faz download da tabela atualizada do IBPT/CEST,\rutilizada para descriminar "
                            "os impostos de toda a cadeia produtiva\rconforme lei 12.741/2012, na emissão de NFe e "
                            "Cupom Fiscal.\rA internet deverá estar conectada. Continuar?"),
                         ui::Icon::Question, ui::Yes | ui::No)
        != ui::Yes)
        return;
    // The rates are found by NCM, so a type without one could not be updated; a single such type
    // stops the routine before the download.
    if (DM->connection()
            .scalar(QStringLiteral("select count(*) from tipo_produto where classfisc is null or classfisc=''"))
            .toInt()
        > 0) {
        ui::ui().message(u8("IBPT/CEST"), u8("Existem itens sem NCM. Corrija antes de continuar"), ui::Icon::Error);
        return;
    }
    AtualizaIBPT();
}

void TFrmCadTipoProd::AtualizaIBPT()
{
    core::Ampulheta ampulheta;
    exchange::TFrmFtp ftp(this);
    ftp.setWindowTitle(u8("Atualização de IBPT/CEST"));
    ftp.LblStatus->setText(u8("Checando versão das tabelas..."));
    ftp.show();
    const auto passo = [&ftp](int feito, int total) {
        ftp.Barra1->setMaximum(total);
        ftp.Barra1->setValue(feito);
        // Handling events on each step would slow down a long table, so the window is refreshed
        // every 200 rows and at the end: 450 rows refresh it at 200, 400 and 450.
        if (feito % 200 == 0 || feito == total)
            QApplication::processEvents();
    };
    const auto status = [&ftp](const char* texto) {
        ftp.LblStatus->setText(u8(texto));
        QApplication::processEvents();
    };
    const auto falha = [](const QString& texto) { ui::ui().message(u8(TituloIBPT), texto, ui::Icon::Error); };
    const QString pasta = core::principal().DirBase;
    QString versao;
    QDate dtIbpt, dtCest, dtIcms, dtFcp;
    // Fills the version and the dates passed on to the tables below. A result under 1 ends the
    // routine, 2 brings in the state's table as well, and other values go on with the NCM table
    // alone.
    const int r = ftp.Checa_VerImp(QStringLiteral("Tabelas"), pasta, pasta, QStringLiteral("IBPT/CEST"),
                                   QStringLiteral("Normal"), versao, dtIbpt, dtCest, dtIcms, dtFcp);
    if (r < 1)
        return;
    // One table file: downloaded, then applied as one step; a failure reports and
    // stops, what earlier files wrote stays.
    const auto tabela = [&](const QString& nome, const QString& erroBaixar, const std::function<void(const QString&)>& aplica) {
        const QString local = QDir(pasta).filePath(nome);
        // An earlier copy is removed first, and a partial one after a failed download, so that an
        // old or incomplete file is not taken for the new table.
        QFile::remove(local);
        if (!ftp.IdFTP().conectado() && !ftp.Conectar(QStringLiteral("Tabelas"))) {
            falha(u8("Erro ao acessar servidor."));
            return false;
        }
        const bool baixou = ftp.Baixar(pasta, nome);
        // Disconnects before the file is applied, so the connection is not held during the
        // database work; the next table connects again.
        ftp.Desconectar();
        if (!baixou) {
            QFile::remove(local);
            falha(erroBaixar);
            return false;
        }
        try {
            // An exception from applying the file becomes a message and a false result, which
            // makes the caller stop before the next table and before the types are updated.
            aplica(local);
        } catch (const std::exception& e) {
            falha(QString::fromStdString(e.what()));
            return false;
        }
        return true;
    };
    status("Atualizando Tabela de NCM/CEST...");
    if (!tabela(QStringLiteral("NCM.TXT"), u8("Erro ao baixar tabela NCM."),
                [&](const QString& arq) { AplicaTabelaNcm(arq, dtCest, passo); }))
        return;
    if (r == 2) {
        status("Atualizando Tabela de IBPT do estado...");
        // The state of the company picks the file: "SP" gives IBPT_SP.TXT.
        const QString uf = DM->Empr.active() ? DM->Empr[QStringLiteral("ESTADO")].asString().trimmed() : QString();
        if (!tabela(QStringLiteral("IBPT_") + uf + QStringLiteral(".TXT"), u8("Erro ao baixar tabela IBTP do estado."),
                    [&](const QString& arq) { AplicaTabelaIbpt(arq, dtIbpt, versao, passo); }))
            return;
        mostraVersao();
    }
    status("Atualizando Tipos de Produtos...");
    // Comes after the tables, since the types take their rates from them. The refresh that follows
    // makes the open list show the new values.
    AtualizaAliquotasTipos(passo);
    DM->Tipo_Produto.refresh();
    ftp.hide();
    ui::showMessage(u8("Tabelas e Cadastro de Tipo de Produto atualizados"), u8(Atencao));
}

// Runs the form as a modal picker and returns the code and name of the chosen type. The result is
// an empty map when nothing was selected or the list is empty, so callers must test for that. The
// values come from the current row of the shared dataset, which choosing here also moves.
QVariantMap TFrmCadTipoProd::Escolhe(QWidget* parent)
{
    TFrmCadTipoProd f(parent);
    f.DefinirBotoes(false);
    f.showModal();
    if (!f.Selecionado || DM->Tipo_Produto.isEmpty())
        return {};
    return {{QStringLiteral("CODIGO"), tipo("CODIGO").asString()}, {QStringLiteral("NOME"), tipo("NOME").asString()}};
}

} // namespace nvx::catalog
