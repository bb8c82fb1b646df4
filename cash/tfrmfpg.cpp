/*
 * Edits the payment forms held in the shared dataset DM->FPG. The constructor lifts the dataset's
 * filter, builds and binds the controls, and then sets montado_; from there on TabelaMudou shows
 * the current row in the lists and the radio group and decides what is enabled. A choice in a list
 * goes straight into the row being edited, while the radio group is written only by Confirmar. The
 * support right, read once into suporte_, limits which controls open. Closing the form puts the
 * filter back for the other users of the dataset.
 */
#include "cash/tfrmfpg.h"
#include "cash/fechamentocaixa.h"
#include "cash/formaspagamento.h"
#include "core/admin/direitos.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/sistema/tdm.h"
#include "platform/base/abort.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace nvx::cash {

using core::DM;

namespace {

// Each item pairs the text shown with the value kept in the row, so a choice of "Cartão" stands
// for "CC". The texts are read as UTF-8 because of their accents.
QComboBox* lista(QWidget* pai, const char* nome, std::initializer_list<std::pair<const char*, QVariant>> itens)
{
    auto* cb = new QComboBox(pai);
    cb->setObjectName(QString::fromLatin1(nome));
    for (const auto& [texto, valor] : itens)
        cb->addItem(QString::fromUtf8(texto), valor);
    return cb;
}

// The rows of a code table as a list: an empty item, then each name with its code.
QComboBox* listaTabela(QWidget* pai, const char* nome, const QString& sql, const QStringList& colunas)
{
    auto* cb = new QComboBox(pai);
    cb->setObjectName(QString::fromLatin1(nome));
    cb->addItem(QString(), QString());
    db::Query q(&DM->connection());
    q.setSql(sql);
    q.open();
    for (; !q.eof(); q.next()) {
        // The columns asked for are joined in order: values 1, 20 and CAIXA show as "1 - 20 -
        // CAIXA".
        QStringList texto;
        for (const QString& c : colunas)
            texto << q[c].asString().trimmed();
        // CODIGO is read for the item's data whatever columns are shown, so each query passed in
        // must return it. It is trimmed so that a code padded with blanks gives the bare code.
        cb->addItem(texto.join(QStringLiteral(" - ")), q[QStringLiteral("CODIGO")].asString().trimmed());
    }
    return cb;
}

// A maximo of 0 sets no limit and leaves the default of QLineEdit, as the term and rate fields do.
QLineEdit* texto(QWidget* pai, const char* nome, int maximo)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (maximo > 0)
        e->setMaxLength(maximo);
    return e;
}

} // namespace

// The base works on the data module's own dataset, not on a copy, so moving, editing or filtering
// here affects whoever else uses DM->FPG.
TFrmFPG::TFrmFPG(QWidget* parent) : TFrmManPageControl(&DM->FPG, parent)
{
    setObjectName(QStringLiteral("FrmFPG"));
    setWindowTitle(QStringLiteral("Cadastro de Formas de Pagto"));
    // Every form while the registry is open, not only the active credit ones.
    DM->FPG.setFiltered(false);
    // Another screen may have left the table open, so it is opened only when closed.
    if (!DM->FPG.active())
        DM->FPG.open();
    Modelo()->setColumns({QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("TIPOPG"), QStringLiteral("CTAREC"),
                          QStringLiteral("CONTA"), QStringLiteral("ATIVO")},
                         {QStringLiteral("Cód"), QStringLiteral("Nome"), QStringLiteral("Tipo Pagto"), QStringLiteral("Ctas Rec"),
                          QStringLiteral("Conta"), QStringLiteral("Ativo")});

    auto* corpo = new QWidget(TbsFicha);
    auto* g = new QGridLayout(corpo);
    g->setContentsMargins(8, 36, 8, 4);
    // A label sits at column c and its control starts at c + 1, spanning colunas columns. DBNome,
    // placed with c = 2 and a span of 3, therefore covers columns 3 to 5.
    const auto linha = [&](int l, int c, const char* nome, const char* titulo, QWidget* w, int colunas = 1) {
        g->addWidget(core::CriaRotulo(corpo, nome, titulo), l, c);
        g->addWidget(w, l, c + 1, 1, colunas);
    };
    DBCodigo = texto(corpo, "DBCodigo", 2);
    core::Maiusculas(DBCodigo);
    // The code opens for typing only in Incluir; Confirmar and Cancelar lock it again, so the code
    // of an existing form is not editable here.
    DBCodigo->setEnabled(false);
    linha(0, 0, "LblCodigo", "Código", DBCodigo);
    DBNome = texto(corpo, "DBNome", 30);
    linha(0, 2, "LblNome", "Nome", DBNome, 3);
    DBAtivo = lista(corpo, "DBAtivo", {{"Sim", true}, {"Não", false}});
    linha(1, 0, "LblAtivo", "Ativo", DBAtivo);
    DBParc = lista(corpo, "DBParc", {{"Sim", QStringLiteral("S")}, {"Não", QStringLiteral("N")}});
    linha(1, 2, "LblParc", "Parcelamento", DBParc);
    DBTipoPg = lista(corpo, "DBTipoPg",
                     {{"Reais", QStringLiteral("R$")}, {"Cheque", QStringLiteral("CH")}, {"Cartão", QStringLiteral("CC")},
                      {"Créd Bancário", QStringLiteral("CB")}, {"Outros", QStringLiteral("OU")}});
    linha(1, 4, "LblTipoPg", "Tipo Pagto", DBTipoPg);
    RgCtaRec = new core::GrupoRadio(corpo, "RgCtaRec", "Contas a Receber", {"A Vista", "A Prazo"}, 0);
    g->addWidget(RgCtaRec, 2, 0, 1, 2);
    // The references a and b are the member pointers themselves, so one call creates the box and
    // also sets both of its fields, such as DBPrazo1 and DBPrazo2. The fields must not be used
    // before this has run.
    const auto grupo = [&](const char* nome, const char* titulo, QLineEdit*& a, const char* nomeA, QLineEdit*& b,
                           const char* nomeB) {
        auto* gb = new QGroupBox(QString::fromUtf8(titulo), corpo);
        gb->setObjectName(QString::fromLatin1(nome));
        auto* f = new QFormLayout(gb);
        a = texto(gb, nomeA, 0);
        b = texto(gb, nomeB, 0);
        f->addRow(core::CriaRotulo(gb, "", "1 Parcela"), a);
        f->addRow(core::CriaRotulo(gb, "", "2 ou mais"), b);
        return gb;
    };
    GrpPrazo = grupo("GrpPrazo", "Prazo de Recebimento (em dias)", DBPrazo1, "DBPrazo1", DBPrazo2, "DBPrazo2");
    g->addWidget(GrpPrazo, 2, 2, 1, 2);
    GrpTaxa = grupo("GrpTaxa", "Taxa da Administradora %", DBTaxa1, "DBTaxa1", DBTaxa2, "DBTaxa2");
    g->addWidget(GrpTaxa, 2, 4, 1, 2);
    DBConta = listaTabela(corpo, "DBConta", QStringLiteral("select codigo, numbco, nome from conta order by codigo"),
                          {QStringLiteral("CODIGO"), QStringLiteral("NUMBCO"), QStringLiteral("NOME")});
    linha(3, 0, "LblConta", "Conta Corrente:", DBConta, 3);
    DBTextoECF = texto(corpo, "DBTextoECF", 14);
    linha(4, 0, "LblTextoECF", "Texto Cupom Fiscal", DBTextoECF);
    GrpNFe = new QGroupBox(QStringLiteral("NFe/NFC-e/Market Places"), corpo);
    GrpNFe->setObjectName(QStringLiteral("GrpNFe"));
    auto* nfe = new QFormLayout(GrpNFe);
    DBTPag = listaTabela(GrpNFe, "DBTPag", QStringLiteral("select * from fpgnfe order by codigo"), {QStringLiteral("NOME")});
    nfe->addRow(core::CriaRotulo(GrpNFe, "LblTPag", "Código FPG"), DBTPag);
    DBTBand = listaTabela(GrpNFe, "DBTBand", QStringLiteral("select * from opnfe order by nome"), {QStringLiteral("NOME")});
    nfe->addRow(core::CriaRotulo(GrpNFe, "LblTBand", "Operadora"), DBTBand);
    DBCnpjCred = texto(GrpNFe, "DBCnpjCred", 14);
    nfe->addRow(core::CriaRotulo(GrpNFe, "LblCnpjCred", "CNPJ Int Pgto"), DBCnpjCred);
    DBCnpjInt = texto(GrpNFe, "DBCnpjInt", 14);
    nfe->addRow(core::CriaRotulo(GrpNFe, "LblCnpjInt", "CNPJ MktPlace"), DBCnpjInt);
    DBLojaMkt = texto(GrpNFe, "DBLojaMkt", 60);
    nfe->addRow(core::CriaRotulo(GrpNFe, "LblLojaMkt", "Código Loja"), DBLojaMkt);
    g->addWidget(GrpNFe, 5, 0, 1, 6);
    static_cast<QVBoxLayout*>(TbsFicha->layout())->insertWidget(0, corpo, 1);

    const std::pair<QLineEdit*, const char*> campos[] = {
        {DBCodigo, "CODIGO"},     {DBNome, "NOME"},        {DBPrazo1, "PRAZO1"},          {DBPrazo2, "PRAZO2"},
        {DBTaxa1, "TAXA1"},       {DBTaxa2, "TAXA2"},      {DBTextoECF, "TEXTOECF"},      {DBCnpjCred, "CNPJ_CREDENCIADORA"},
        {DBCnpjInt, "CNPJ_INTERMEDIADORA"}, {DBLojaMkt, "LOJA_MKT"},
    };
    for (const auto& [e, campo] : campos)
        VinculaCampo(e, QString::fromLatin1(campo));
    // The coded lists show and write their codes.
    listas_ = {{QStringLiteral("ATIVO"), DBAtivo, core::TipoVinculo::Lista},
               {QStringLiteral("PARC"), DBParc, core::TipoVinculo::Lista},
               {QStringLiteral("TIPOPG"), DBTipoPg, core::TipoVinculo::Lista},
               {QStringLiteral("CONTA"), DBConta, core::TipoVinculo::Lista},
               {QStringLiteral("TPAG"), DBTPag, core::TipoVinculo::Lista},
               {QStringLiteral("TBAND"), DBTBand, core::TipoVinculo::Lista}};
    // Each handler captures its own copy of the binding, so it does not depend on the loop
    // variable. The value is written only while the row is in insert or edit state and the list
    // yields a valid value; browsing a row never changes it through these lists.
    for (const core::VinculoColuna& v : listas_)
        connect(static_cast<QComboBox*>(v.w), &QComboBox::activated, this, [this, v] {
            QVariant valor;
            if (editando() && core::LeValor(v, valor) && valor.isValid())
                DM->FPG[v.coluna] = valor;
        });

    // Adding, deleting and the structural fields: the support right only.
    suporte_ = core::TemDireitoSuporte();
    BtnIncluir->setEnabled(suporte_);
    BtnExcluir->setEnabled(suporte_);
    // The flag goes up only once every control exists. Changes notified earlier returned before
    // touching the controls, so the call below shows the row that is already current.
    montado_ = true;
    TabelaMudou(db::DataSetChange::Reset);
}

TFrmFPG::~TFrmFPG() = default;

bool TFrmFPG::editando() const
{
    const db::DataSetState s = DM->FPG.state();
    return s == db::DataSetState::Insert || s == db::DataSetState::Edit;
}

void TFrmFPG::TabelaMudou(db::DataSetChange mudanca)
{
    // The base class gets each change even before montado_ is set; only the part that touches this
    // form's own controls has to wait.
    TFrmManPageControl::TabelaMudou(mudanca);
    if (!montado_)
        return;
    db::DataSet& f = DM->FPG;
    // A closed table counts as having no row. This matters because Excluir and formClose close and
    // reopen it while the controls exist.
    const bool linha = f.active() && !f.isEmpty();
    for (const core::VinculoColuna& v : listas_) {
        // Without a row an empty value is shown, so the lists do not keep the codes of the row
        // that was there before.
        core::MostraValor(v, linha ? core::ValorDaColuna(f, v.coluna) : QVariant());
        v.w->setEnabled(editando());
    }
    // A true CTAREC selects index 1, "A Prazo"; false, or no row at all, selects "A Vista".
    // Confirmar makes the reverse conversion.
    RgCtaRec->setCurrentIndex(linha && f[QStringLiteral("CTAREC")].asBoolean() ? 1 : 0);
    RgCtaRec->setEnabled(editando());
    // This has to follow the enabling above, because it takes it back: without the support right
    // these controls stay disabled even while editing. Disabling GrpPrazo also disables the two
    // fields inside it.
    for (QWidget* w : std::initializer_list<QWidget*>{DBParc, RgCtaRec, DBTipoPg, GrpPrazo, DBTextoECF})
        if (!suporte_)
            w->setEnabled(false);
}

void TFrmFPG::Incluir()
{
    // The disabled button does not stop a direct call of this public method, so the right is asked
    // for again before a row is started.
    if (!core::TemDireitoSuporte()) {
        ui::showMessage(QStringLiteral("Usuário sem permissão para esta rotina."), QStringLiteral("Atenção!"));
        return;
    }
    // The base starts the new row first, because the defaults below must be written into that row
    // and not into the one that was current.
    TFrmManPageControl::Incluir();
    db::DataSet& f = DM->FPG;
    f[QStringLiteral("ATIVO")] = true;
    f[QStringLiteral("PARC")] = QStringLiteral("S");
    f[QStringLiteral("TIPOPG")] = QStringLiteral("R$");
    // The defaults went into the dataset and not into the controls, so both calls refresh the form
    // by hand; TabelaMudou puts the three codes into their lists. Only then is the code field
    // opened and focused.
    CarregaCampos();
    TabelaMudou(db::DataSetChange::RowChanged);
    DBCodigo->setEnabled(true);
    DBCodigo->setFocus();
}

void TFrmFPG::Confirmar()
{
    // The check reads the controls before the dataset is touched, so a refusal leaves the row in
    // its present state for the user to complete.
    if (DBCodigo->text().trimmed().isEmpty() || DBNome->text().trimmed().isEmpty()) {
        ui::showMessage(QStringLiteral("Os campos Código e Nome são obrigatórios"));
        DBCodigo->setFocus();
        return;
    }
    db::DataSet& f = DM->FPG;
    const bool inserindo = f.state() == db::DataSetState::Insert;
    if (inserindo && !core::TemDireitoSuporte()) {
        ui::showMessage(QStringLiteral("Usuário sem permissão para esta rotina."), QStringLiteral("Atenção!"));
        return;
    }
    // RgCtaRec is not among the bindings in listas_, so its choice reaches the row only here,
    // before the base confirms. DC is filled for new rows alone; an edited row keeps its own.
    if (editando()) {
        // A user without the support right keeps the structural fields as they were.
        if (suporte_)
            f[QStringLiteral("CTAREC")] = RgCtaRec->currentIndex() == 1;
        if (inserindo)
            f[QStringLiteral("DC")] = QStringLiteral("C");
    }
    DBCodigo->setEnabled(false);
    TFrmManPageControl::Confirmar();
}

void TFrmFPG::Cancelar()
{
    DBCodigo->setEnabled(false);
    TFrmManPageControl::Cancelar();
}

void TFrmFPG::Excluir()
{
    db::DataSet& f = DM->FPG;
    if (f.isEmpty())
        return;
    if (!ui::confirm(QStringLiteral("Confirma a exclusão do registro?"), QStringLiteral("Atenção")))
        return;
    try {
        // The deletion runs on the connection and not through the dataset. A false result means
        // the form has movements and stays; a RecusaCaixa carries its own message, and any other
        // exception passes on to the caller.
        if (!ExcluiFormaPagamento(DM->connection(), f[QStringLiteral("CODIGO")].asString())) {
            ui::warning(QStringLiteral("Há movimentação com esta forma de pagto. Não é possível excluí-la"),
                        QStringLiteral("Atenção:"));
            return;
        }
    } catch (const RecusaCaixa& r) {
        ui::showMessage(QString::fromUtf8(r.what()), QStringLiteral("Atenção!"));
        return;
    }
    // The dataset took no part in the deletion and still holds the deleted row, so it is reopened
    // to read the table afresh.
    f.close();
    f.open();
}

void TFrmFPG::formClose()
{
    // The base finishes first, while the table is still open as the form used it.
    TFrmManPageControl::formClose();
    // The shared table back on the active credit forms for the screens that pick them.
    DM->FPG.close();
    DM->FPG.setFiltered(true);
    DM->FPG.open();
}

} // namespace nvx::cash
