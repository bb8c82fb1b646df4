/*
 * Builds the supplier form over the shared FFExt dataset and controls what reaches its row. Bound
 * widgets write to the dataset's columns, while the password box and the token box stay unbound,
 * so stored secrets are shown as a hint or a mask. Dataset notifications arrive in TabelaMudou,
 * which drops a typed password and redraws those two boxes. Saving runs through Confirmar, which
 * checks a new supplier's name, seals the password and then posts the row inside a transaction.
 * Renewing the token works on the stored row, so it refuses to start while there is unsaved input.
 */
#include "exchange/suppliers/tfrmestforn.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/tdm.h"
#include "exchange/suppliers/tabelasfornecedor.h"
#include "exchange/tfrmsincapi.h"
#include "platform/base/segredo.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/ui.h"

#include <QCheckBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace nvx::exchange {

using core::DM;

namespace {

const char* const kGravadaFF = "(gravada)";
// What the token field shows of a stored token: never the token itself.
const char* const kMascaraToken = "****************";

// Trimming makes a column holding nothing but spaces count as empty, which the checks on SENHA,
// TOKEN and NOME rely on.
QString campoEstForn(db::DataSet& t, const char* coluna)
{
    return t[QLatin1String(coluna)].asString().trimmed();
}

} // namespace

TFrmEstForn::TFrmEstForn(QWidget* parent) : TFrmManPageControl(&DM->FFExt, parent)
{
    setObjectName(QStringLiteral("FrmEstForn"));
    setWindowTitle(QStringLiteral("Estoque de Fornecedores"));
    // FFExt is shared through the data module, so a dataset already open keeps its query and its
    // current row.
    if (!DM->FFExt.active())
        DM->FFExt.open();
    // The two lists are matched by position: a column added to one needs its heading at the same
    // place in the other.
    Modelo()->setColumns({QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("PRIORIDADE")},
                         {u8("Código"), QStringLiteral("Nome"), QStringLiteral("Prioridade")});

    const auto rotulo = [this](const char* texto, int x, int y, int largura) {
        core::CriaRotulo(TbsFicha, nullptr, texto, QRect(x, y, largura, 16));
    };
    // Makes a captioned line edit, the box 18 pixels below its caption. A positive largura limits
    // the text length; 0 selects an integer validator for 0 to 999999 instead. A null coluna
    // leaves the box unbound, so its text does not go to the dataset by itself.
    const auto edit = [this, &rotulo](const char* nome, const char* texto, const char* coluna, int largura, int x, int y,
                                      int w) {
        rotulo(texto, x, y, w);
        auto* e = new QLineEdit(TbsFicha);
        e->setObjectName(QLatin1String(nome));
        if (largura > 0)
            e->setMaxLength(largura);
        else
            e->setValidator(new QIntValidator(0, 999999, e));
        e->setGeometry(x, y + 18, w, 22);
        if (coluna)
            VinculaCampo(e, QLatin1String(coluna));
        return e;
    };
    const auto caixa = [this](const char* nome, const char* texto, const char* coluna, int x, int y, int w) {
        auto* c = new QCheckBox(u8(texto), TbsFicha);
        c->setObjectName(QLatin1String(nome));
        c->setGeometry(x, y, w, 22);
        VinculaCampo(c, QLatin1String(coluna));
        return c;
    };

    // y is the caption line of the current row of controls and steps through 44, 90, 136, 182, 228
    // and 260. Controls without a caption of their own add about 18 to line up with the boxes, as
    // DBAtivo does at 62.
    int y = 44;
    DBCodigo = edit("DBCodigo", "Código", "CODIGO", 6, 16, y, 80);
    BtnForn = core::CriaBotaoSeletor(TbsFicha, "BtnForn", "&F", "Selecione o fornecedor");
    BtnForn->setGeometry(100, y + 18, 24, 22);
    LblForn = core::CriaRotulo(TbsFicha, "LblForn", "", QRect(132, y + 21, 330, 16));
    DBNome = edit("DBNome", "Nome", "NOME", 10, 470, y, 120);
    DBAtivo = caixa("DBAtivo", "Ativo", "ATIVO", 600, y + 18, 80);
    y += 46;
    DBServidor = edit("DBServidor", "Servidor/URL", "SERVIDOR", 60, 16, y, 440);
    DBNomeBD = edit("DBNomeBD", "Nome do Banco de Dados/Access Key", "NOMEBD", 30, 470, y, 220);
    y += 46;
    DBUsuario = edit("DBUsuario", "Usuário", "USUARIO", 60, 16, y, 300);
    // Passed without a column on purpose: binding it to SENHA would load the sealed text into the
    // box and write typed text back unsealed. Confirmar does the transfer instead.
    EdSenha = edit("EdSenha", "Senha", nullptr, 30, 330, y, 180);
    EdSenha->setEchoMode(QLineEdit::Password);
    DBEstMin = edit("DBEstMin", "Estoque Mínimo", "ESTMIN", 0, 530, y, 100);
    y += 46;
    DBCodCliente = edit("DBCodCliente", "Código Cliente no Fornecedor", "COD_CLIENTE", 20, 16, y, 200);
    DBPrioridade = edit("DBPrioridade", "Prioridade", "PRIORIDADE", 0, 230, y, 80);
    DBCodTransp = edit("DBCodTransp", "Cod Transportadora", "COD_TRANSP", 0, 330, y, 130);
    y += 46;
    DBPedAut = caixa("DBPedAut", "Fazer pedido automático dos itens com estoque, na sincronização", "PEDAUT", 16, y, 440);
    DBDropShipping = caixa("DBDropShipping", "DropShipping", "DROPSHIPPING", 470, y, 120);
    DBSincPlace = caixa("DBSincPlace", "Sincronizar", "SINCPLACE", 600, y, 110);
    y += 32;
    LblToken = core::CriaRotulo(TbsFicha, "LblToken", "Token", QRect(16, y, 440, 16));
    DBToken = new QLineEdit(TbsFicha);
    DBToken->setObjectName(QStringLiteral("DBToken"));
    DBToken->setReadOnly(true);
    DBToken->setEchoMode(QLineEdit::Password);
    DBToken->setToolTip(QStringLiteral("Token atual"));
    DBToken->setGeometry(16, y + 18, 440, 22);
    BtnToken = core::CriaBotao(TbsFicha, "BtnToken", "&Atualizar", 0, "Obter novo Token");
    BtnToken->setGeometry(470, y + 17, 89, 25);

    setTabOrder(DBCodigo, BtnForn);
    // Each setTabOrder call places one widget right after another, so the pairs must be linked in
    // sequence. The read-only DBToken is left out of the chain.
    QWidget* ordem[] = {BtnForn, DBNome, DBAtivo, DBServidor, DBNomeBD, DBUsuario, EdSenha, DBEstMin, DBCodCliente,
                        DBPrioridade, DBCodTransp, DBPedAut, DBDropShipping, DBSincPlace, BtnToken, BtnConfirmar, BtnCancelar};
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);

    Liga(BtnForn, [this] { BtnFornClick(); });
    Liga(BtnToken, [this] { BtnTokenClick(); });
    connect(DBCodigo, &QLineEdit::textChanged, this, [this] { DBCodigoChange(); });
    // The notifications received while the widgets were being built were skipped by TabelaMudou,
    // and DBCodigo may have been filled before its signal was connected, so both displays are
    // brought up to date here.
    mostraSegredos();
    DBCodigoChange();
}

bool TFrmEstForn::HaDadosDigitados() const
{
    // The password box is unbound, so its text is tested separately here. Without this a typed
    // password alone would not count as unsaved input, and BtnTokenClick would cancel the edit and
    // lose it.
    return TFrmManPageControl::HaDadosDigitados() || (Tabela()->editing() && !EdSenha->text().isEmpty());
}

void TFrmEstForn::TabelaMudou(db::DataSetChange mudanca)
{
    TFrmManPageControl::TabelaMudou(mudanca);
    // DBToken is created after EdSenha, so once it is set both boxes used below exist.
    if (!DBToken)
        return; // still being built
    // A password typed belongs to the edit it was typed in.
    if (mudanca != db::DataSetChange::RowsFetched && mudanca != db::DataSetChange::RowChanged)
        EdSenha->clear();
    if (mudanca != db::DataSetChange::RowsFetched)
        mostraSegredos();
}

void TFrmEstForn::mostraSegredos()
{
    db::DataSet& t = *Tabela();
    const bool linha = t.active() && !t.isEmpty();
    // A row being inserted has no stored password yet, so the hint appears just for an existing
    // row whose SENHA is filled.
    const bool senha = linha && t.state() != db::DataSetState::Insert && !campoEstForn(t, "SENHA").isEmpty();
    EdSenha->setPlaceholderText(senha ? QString::fromLatin1(kGravadaFF) : QString());
    EdSenha->setReadOnly(!t.editing());
    const bool token = linha && t.state() != db::DataSetState::Insert && !campoEstForn(t, "TOKEN").isEmpty();
    // The mask has a fixed length, so it reveals neither the token nor how long it is.
    DBToken->setText(token ? QString::fromLatin1(kMascaraToken) : QString());
}

void TFrmEstForn::DBCodigoChange()
{
    const QString codigo = DBCodigo->text().trimmed();
    // The length test comes first, so a partly typed code such as "80000" starts no lookup. NOME
    // is read from DM->Fornec after AchaFornecedor has succeeded; a failed search clears the
    // label.
    LblForn->setText(codigo.size() == 6 && Bib::AchaFornecedor(codigo) ? campoEstForn(DM->Fornec, "NOME") : QString());
}

void TFrmEstForn::BtnFornClick()
{
    if (!Tabela()->editing())
        return;
    const QVariantMap escolha = core::escolheEmTela(
        {QStringLiteral("TFrmForn"), {{QString(), QStringLiteral("DefinirBotoes()"), false}}}, this, QStringLiteral("BtnFornClick"));
    const QString codigo = escolha.value(QStringLiteral("CODIGO")).toString().trimmed();
    if (codigo.isEmpty())
        return;
    // The code goes into the dataset first and CarregaCampos then copies it to the widgets. The
    // resulting text change in DBCodigo runs DBCodigoChange, which updates the name label.
    Tabela()->fieldByName(QStringLiteral("CODIGO")).setValue(codigo);
    CarregaCampos();
    DBNome->setFocus();
}

void TFrmEstForn::Confirmar()
{
    db::DataSet& t = *Tabela();
    if (!t.editing()) {
        TFrmManPageControl::Confirmar();
        return;
    }
    const bool inclusao = t.state() == db::DataSetState::Insert;
    db::Connection& c = DM->connection();
    QString tabela;
    if (inclusao) {
        // The name is checked before anything is sealed or written, so a refusal leaves the insert
        // open for correction. "Inovação" gives INOVACAO, while "LIVROS" gives an empty result and
        // stops here.
        tabela = TabelaDoFornecedor(c, campoEstForn(t, "NOME"));
        if (tabela.isEmpty()) {
            ui::warning(NomeFornecedorInvalido(), u8("Atenção"));
            DBNome->setFocus();
            return;
        }
    }
    // The password typed replaces the stored one, sealed; an empty field keeps it.
    if (!EdSenha->text().isEmpty()) {
        QString erro;
        const QString selada = Segredo::protege(EdSenha->text(), &erro);
        // An empty result means sealing failed; stopping here keeps the plain password out of
        // SENHA.
        if (selada.isEmpty()) {
            ui::warning(u8("A senha não pôde ser protegida: ") + erro, u8("Atenção"));
            return;
        }
        t.fieldByName(QStringLiteral("SENHA")).setValue(selada);
    }
    try {
        // Leaving the block without commit undoes both the tables and the row. If the second table
        // cannot be created, the first one disappears with it and the supplier is not stored.
        db::Transaction tr(c);
        if (inclusao)
            CriaTabelasFornecedor(c, tabela);
        TFrmManPageControl::Confirmar();
        tr.commit();
    } catch (const db::DbError& e) {
        // The row stays in its insert or edit state when it was not posted; a post
        // whose transaction failed afterwards is read again from the database.
        if (t.editing()) {
            MostraFicha();
        } else {
            t.refresh();
            MostraLista();
        }
        ui::warning(e.message(), u8("Atenção"));
        return;
    }
    EdSenha->clear();
    mostraSegredos();
}

void TFrmEstForn::BtnTokenClick()
{
    db::DataSet& t = *Tabela();
    if (t.active() && t.isEmpty())
        return;
    // The token is obtained for the stored row, which is then read again: an edit in
    // progress would be lost, so it is saved first.
    if (t.state() == db::DataSetState::Insert || HaDadosDigitados()) {
        ui::warning(u8("Grave as alterações do fornecedor antes de obter o token."), u8("Atenção"));
        return;
    }
    // Nothing unsaved remains at this point, so cancelling loses no input and the values read
    // below are the stored ones. The flag lets the edit be reopened at the end.
    const bool editando = t.editing();
    if (editando)
        t.cancel();
    const QString codigo = campoEstForn(t, "CODIGO");
    TFrmSincAPI* api = FrmSincAPI;
    TFrmSincAPI local;
    if (!api)
        api = &local;
    bool ok;
    {
        core::Ampulheta ampulheta;
        // The form may be the shared FrmSincAPI, which can outlive this screen. Its own Msg
        // handler is put back after the call, so no callback holding this screen's pointer stays
        // behind.
        const auto antes = api->Msg;
        api->Msg = [this](const QString& texto) { LblToken->setText(texto); };
        // SENHA is handed over exactly as stored, still sealed and untrimmed, unlike the other
        // columns.
        ok = api->Gera_Token(campoEstForn(t, "NOME"), codigo, campoEstForn(t, "COD_CLIENTE"), campoEstForn(t, "SERVIDOR"),
                             campoEstForn(t, "USUARIO"), t[QStringLiteral("SENHA")].asString(), 1);
        api->Msg = antes;
    }
    LblToken->setText(QStringLiteral("Token"));
    if (!ok) {
        ui::warning(QStringLiteral("Erro ao obter o token"), u8("Atenção"));
        return;
    }
    // The list as Gera_Token read it again, on the same supplier.
    if (!t.active())
        t.open();
    t.locate(QStringLiteral("CODIGO"), codigo);
    if (editando)
        t.edit();
    mostraSegredos();
}

} // namespace nvx::exchange
