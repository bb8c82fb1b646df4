/*
 * Screen that lists users and includes, copies, changes and deletes them with their rights. Rights
 * being edited live in direitos_, keyed by column, and caixas_ maps each column to the check boxes
 * that show it; clicks write to direitos_ and the boxes are then redrawn from it. modo_ tells
 * list, inclusion and change apart, and Confirmar picks the write from it. The list runs on the
 * shared dataset DM->US, whose filter and current row must be put back on leaving.
 */
#include "core/admin/tfrmdirus.h"

#include "core/admin/direitos.h"
#include "core/forms/componentes.h"
#include "core/admin/direitosusuario.h"
#include "core/admin/senhadigitada.h"
#include "core/admin/usuarios.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QToolButton>

namespace nvx::core {

namespace {

QLineEdit* criaEdit(QWidget* pai, const char* nome, const char* dica, bool senha)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setToolTip(u8(dica));
    if (senha)
        e->setEchoMode(QLineEdit::Password);
    // Upper case, as typed at login.
    Maiusculas(e);
    return e;
}

QCheckBox* criaCaixa(QWidget* pai, const QString& nome, const QString& titulo, const char* dica = nullptr)
{
    auto* c = new QCheckBox(titulo, pai);
    c->setObjectName(nome);
    if (dica)
        c->setToolTip(u8(dica));
    return c;
}

} // namespace

// Builds the record page, one tab per page of rights, fills the branch list, filters the dataset
// and ends on the list. caixas_ must be complete before the clicks are connected.
TFrmDirUS::TFrmDirUS(QWidget* parent) : TFrmManPageControl(&DM->US, parent)
{
    setObjectName(QStringLiteral("FrmDirUS"));
    setWindowTitle(QStringLiteral("Direitos do Usuário"));
    resize(650, 416);
    Modelo()->setColumns({QStringLiteral("NOME")}, {QStringLiteral("Usuário")});
    // The base's view button serves as the copy command here, which is why Visualizar starts an
    // inclusion.
    BtnVisualizar->setText(QStringLiteral("&Copiar"));
    BtnVisualizar->setToolTip(QStringLiteral("Inclui novo usuário, copiando os direitos do usuário selecionado"));

    // The record's controls go above the base's bottom panel, under the title.
    auto* corpo = new QWidget(TbsFicha);
    auto* grade = new QGridLayout(corpo);
    static_cast<QVBoxLayout*>(TbsFicha->layout())->insertWidget(0, corpo, 1);
    // Also inserted at index 0, so it pushes corpo down: the order becomes space, corpo, then the
    // base's panel.
    static_cast<QVBoxLayout*>(TbsFicha->layout())->insertSpacing(0, 40);
    grade->addWidget(new QLabel(QStringLiteral("Nome:"), TbsFicha), 0, 0);
    EdtNome = criaEdit(TbsFicha, "EdtNome", "Digite o nome do usuário", false);
    EdtNome->setMaxLength(10);
    grade->addWidget(EdtNome, 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Senha:"), TbsFicha), 0, 2);
    EdtSenha = criaEdit(TbsFicha, "EdtSenha", "Digite a senha", true);
    grade->addWidget(EdtSenha, 0, 3);
    grade->addWidget(new QLabel(QStringLiteral("Confirme:"), TbsFicha), 0, 4);
    EdtConf = criaEdit(TbsFicha, "EdtConf", "Confirme a senha", true);
    grade->addWidget(EdtConf, 0, 5);
    grade->addWidget(new QLabel(QStringLiteral("Filial:"), TbsFicha), 1, 0);
    EdtFilial = new QComboBox(TbsFicha);
    EdtFilial->setObjectName(QStringLiteral("EdtFilial"));
    EdtFilial->setToolTip(QStringLiteral("Digite/Selecione a filial"));
    EdtFilial->setMaxVisibleItems(8);
    EdtFilial->view()->setMinimumWidth(300);
    grade->addWidget(EdtFilial, 1, 1);
    LblFilial = new QLabel(TbsFicha);
    LblFilial->setObjectName(QStringLiteral("LblFilial"));
    grade->addWidget(LblFilial, 1, 2, 1, 2);
    ADMIN = criaCaixa(TbsFicha, QStringLiteral("ADMIN"), QStringLiteral("Administrador"),
                      "Marcar para transformar o usuário em Administrador do sistema");
    ACESSO_MULTIFILIAL = criaCaixa(TbsFicha, QStringLiteral("ACESSO_MULTIFILIAL"), QStringLiteral("Acesso Multi-filial"),
                                   "Marque para permitir acesso Multi-Filial");
    grade->addWidget(ADMIN, 1, 4);
    grade->addWidget(ACESSO_MULTIFILIAL, 1, 5);
    // These two go in before the tabs are built, so a box on a tab for the same column would count
    // as its second.
    caixas_[QStringLiteral("ADMIN")] << ADMIN;
    caixas_[QStringLiteral("ACESSO_MULTIFILIAL")] << ACESSO_MULTIFILIAL;

    PC = new QTabWidget(TbsFicha);
    PC->setObjectName(QStringLiteral("PC"));
    grade->addWidget(PC, 2, 0, 1, 6);
    QHash<QString, QGridLayout*> paginas;
    QHash<QString, int> quantas;
    // The page name is also the widget's object name, by which findChild finds it below.
    for (const QString& p : paginasDeDireitos()) {
        auto* w = new QWidget(PC);
        w->setObjectName(p);
        paginas.insert(p, new QGridLayout(w));
        PC->addTab(w, p);
    }
    for (const Direito& d : direitosDasPaginas()) {
        const QString coluna = QString::fromLatin1(d.coluna);
        const QString pagina = u8(d.pagina);
        QList<QCheckBox*>& mesmas = caixas_[coluna];
        // Object names must differ when a column has several boxes: the first is named after the
        // column, the second gets the suffix 2, the third 3.
        const QString nome = mesmas.isEmpty() ? coluna : coluna + QString::number(mesmas.size() + 1);
        QCheckBox* c = criaCaixa(PC->findChild<QWidget*>(pagina), nome, u8(d.titulo));
        if (d.grupo) {
            QFont f = c->font();
            f.setBold(true);
            c->setFont(f);
        }
        // A hidden box still takes a grid position and stays in caixas_, so it follows direitos_
        // like the others.
        c->setVisible(!d.oculto);
        // Boxes fill ten rows, then start the next column: the box with i = 23 goes to row 3,
        // column 2. A page not yet counted starts at 0.
        const int i = quantas[pagina]++;
        paginas.value(pagina)->addWidget(c, i % 10, i / 10);
        mesmas << c;
    }
    // The clicked signal comes from the user's action and not from setChecked, so redrawing the
    // boxes doesn't count as a choice.
    for (auto it = caixas_.begin(); it != caixas_.end(); ++it) {
        for (QCheckBox* c : it.value())
            connect(c, &QCheckBox::clicked, this, [this, c] { caixaClicada(c); });
    }

    db::Query empresas(&DM->connection());
    empresas.setSql(QStringLiteral("select FILIAL, NOME from EMPRESA order by FILIAL"));
    empresas.open();
    for (empresas.first(); !empresas.eof(); empresas.next()) {
        const QString filial = empresas.fieldByName(QStringLiteral("FILIAL")).asString();
        // The item's data holds the branch code alone. atualizaFilial cuts the name out of the
        // text and depends on this three-character separator.
        EdtFilial->addItem(filial + QStringLiteral(" - ") + empresas.fieldByName(QStringLiteral("NOME")).asString(),
                           filial);
    }
    // Adding the first item selects it, so the selection is removed, before the signal is
    // connected.
    EdtFilial->setCurrentIndex(-1);
    connect(EdtFilial, &QComboBox::currentIndexChanged, this, [this] { atualizaFilial(); });

    // The support user is seen by nobody else.
    if (!EhUsuarioSuporte(principal().vUsuario)) {
        // The filter acts on the shared dataset and stays until restauraUS removes it.
        DM->US.setFilterRecord(
            [](db::DataSet& d) { return !EhUsuarioSuporte(d.fieldByName(QStringLiteral("NOME")).asString()); });
        DM->US.setFiltered(true);
    }
    MostraLista();
}

// Covers a screen destroyed without formClose; running restauraUS twice gives the same result.
TFrmDirUS::~TFrmDirUS()
{
    restauraUS();
}

bool TFrmDirUS::Permitido()
{
    if (EhUsuarioSuporte(principal().vUsuario))
        return true;
    return ExigeDireito(QStringLiteral("USUARIO"));
}

// Returns an empty string when the dataset is closed or has no rows, which the callers take as
// nothing selected.
QString TFrmDirUS::selecionado() const
{
    db::DataSet& us = DM->US;
    return us.active() && !us.isEmpty() ? us.fieldByName(QStringLiteral("NOME")).asString() : QString();
}

// Redraws every box from direitos_. A column that is absent or null there shows as unchecked, so
// boxes sharing a column always agree.
void TFrmDirUS::mostraDireitos()
{
    mostrando_ = true;
    for (auto it = caixas_.begin(); it != caixas_.end(); ++it) {
        const QVariant v = direitos_.value(it.key());
        for (QCheckBox* c : it.value())
            c->setChecked(!v.isNull() && v.toBool());
    }
    mostrando_ = false;
}

void TFrmDirUS::caixaClicada(QCheckBox* caixa)
{
    if (mostrando_)
        return;
    // In the list nothing is being edited, so redrawing undoes the click.
    if (modo_ == Modo::Lista) {
        mostraDireitos();
        return;
    }
    const bool marcado = caixa->isChecked();
    QString coluna = caixa->objectName();
    // The object name may carry a suffix, so the column is looked up by the box itself.
    for (auto it = caixas_.begin(); it != caixas_.end(); ++it) {
        if (it.value().contains(caixa))
            coluna = it.key();
    }
    direitos_[coluna] = marcado;
    // Sub-rights take the same value as the clicked right, both when it is checked and when it is
    // unchecked. The redraw then shows them, along with other boxes of the same column.
    for (const QString& sub : subDireitos(coluna))
        direitos_[sub] = marcado;
    mostraDireitos();
}

void TFrmDirUS::atualizaFilial()
{
    const QString filial = EdtFilial->currentData().toString();
    QString nome;
    if (!filial.isEmpty()) {
        const QString texto = EdtFilial->currentText();
        // Skips the code and the separator: for code 01 and text "01 - MATRIZ", mid(5) gives
        // "MATRIZ". With no selection the label is emptied.
        nome = texto.mid(filial.size() + 3);
    }
    LblFilial->setText(nome);
}

// Opens the record page for a new user. A copy takes over only the rights columns of the selected
// user; name and passwords start empty, and the branch is the current one.
void TFrmDirUS::inclui(bool copia)
{
    direitos_.clear();
    if (copia) {
        const QVariantMap linha = LeUsuario(DM->connection(), selecionado());
        for (const QString& c : colunasDeDireito()) {
            // Null rights are left out, since an absent column already reads as unchecked.
            if (!linha.value(c).isNull())
                direitos_.insert(c, linha.value(c));
        }
    }
    lido_.clear();
    modo_ = Modo::Inclusao;
    EdtNome->setEnabled(true);
    EdtNome->clear();
    // findData gives -1 for an unknown branch, which leaves none selected, and Confirmar then asks
    // for one.
    EdtFilial->setCurrentIndex(EdtFilial->findData(principal().vFilial));
    // Called directly because the combo emits no signal when the index stays the same.
    atualizaFilial();
    EdtSenha->clear();
    EdtConf->clear();
    mostraDireitos();
    MostraFicha();
    BtnProcesso->setIcon(BtnIncluir->icon());
    LblProcesso->setText(QStringLiteral("Inclusão de Dados"));
    EdtNome->setFocus();
}

void TFrmDirUS::Incluir()
{
    inclui(false);
}

void TFrmDirUS::Visualizar()
{
    // With no user selected, this becomes a plain inclusion with no rights marked.
    inclui(!selecionado().isEmpty());
}

void TFrmDirUS::Alterar()
{
    const QString nome = selecionado();
    if (nome.isEmpty())
        return;
    if (EhUsuarioSuporte(nome) && !EhUsuarioSuporte(principal().vUsuario)) {
        ui::showMessage(QStringLiteral("Não é possível alterar este usuário"), QStringLiteral("Atenção!"));
        return;
    }
    // The row as read is kept whole, because AlteraUsuario receives it together with the new
    // values.
    lido_ = LeUsuario(DM->connection(), nome);
    direitos_.clear();
    for (const QString& c : colunasDeDireito()) {
        if (!lido_.value(c).isNull())
            direitos_.insert(c, lido_.value(c));
    }
    modo_ = Modo::Alteracao;
    EdtSenha->clear();
    EdtConf->clear();
    EdtNome->setText(nome);
    // The name is fixed during a change, so Confirmar writes to the same user that was read.
    EdtNome->setEnabled(false);
    EdtFilial->setCurrentIndex(EdtFilial->findData(lido_.value(QStringLiteral("FILIAL")).toString()));
    atualizaFilial();
    mostraDireitos();
    MostraFicha();
    BtnProcesso->setIcon(BtnAlterar->icon());
    LblProcesso->setText(QStringLiteral("Alteração de Dados"));
    EdtSenha->setFocus();
}

// Checks name, branch and password in that order, and each failure leaves the record open with
// what was typed.
void TFrmDirUS::Confirmar()
{
    if (modo_ == Modo::Lista)
        return;
    // Normalized before the empty test, so a name of spaces only is refused and " maria " becomes
    // "MARIA".
    const QString nome = EdtNome->text().trimmed().toUpper();
    if (nome.isEmpty()) {
        ui::warning(QStringLiteral("O Nome do usuário deve ser preenchido"));
        EdtNome->setFocus();
        return;
    }
    const QString filial = EdtFilial->currentData().toString();
    if (filial.isEmpty()) {
        ui::warning(QStringLiteral("A filial deve ser selecionada"));
        EdtFilial->setFocus();
        return;
    }
    // A changed user keeps his password when none is typed.
    if (!SenhaDigitadaConfere(EdtSenha, EdtConf, modo_ == Modo::Inclusao))
        return;
    const Usuario u{nome, filial, EdtSenha->text(), direitos_};
    try {
        // Lives only inside the try block, so it is destroyed before the handler shows its
        // warning.
        Ampulheta ampulheta;
        if (modo_ == Modo::Inclusao)
            IncluiUsuario(DM->connection(), u, principal().vUsuario);
        else
            AlteraUsuario(DM->connection(), u, lido_, principal().vUsuario);
    } catch (const RecusaUsuario& r) {
        ui::warning(r.mensagem());
        return;
    }
    vUSAlterado = nome;
    volta();
    // Must follow volta, since reopening the dataset loses the current row.
    DM->US.locate(QStringLiteral("NOME"), nome);
}

// Nothing was written yet, so leaving the mode is enough; inclui and Alterar clear direitos_
// before the next edit.
void TFrmDirUS::Cancelar()
{
    modo_ = Modo::Lista;
    MostraLista();
}

void TFrmDirUS::Excluir()
{
    const QString nome = selecionado();
    if (nome.isEmpty()) {
        ui::ui().message(QStringLiteral("Usuários"), QStringLiteral("Não há usuários para excluir."), ui::Icon::Error);
        return;
    }
    // Holds for everyone, the support user included, unlike the test in Alterar.
    if (EhUsuarioSuporte(nome)) {
        ui::showMessage(QStringLiteral("Não é possível excluir este usuário"), QStringLiteral("Atenção!"));
        return;
    }
    // Any answer other than Yes leaves the user in place.
    if (ui::ui().message(QStringLiteral("Atenção!"), QStringLiteral("Excluir usuário selecionado?"),
                         ui::Icon::Question, ui::Yes | ui::No)
        != ui::Yes)
        return;
    try {
        ExcluiUsuario(DM->connection(), nome, principal().vUsuario);
    } catch (const RecusaUsuario& r) {
        ui::warning(r.mensagem());
        return;
    }
    volta();
}

// Back to the list, on the rows as stored.
void TFrmDirUS::volta()
{
    modo_ = Modo::Lista;
    // Closing and reopening reads the rows again, so an inclusion, change or deletion shows in the
    // list.
    DM->US.close();
    DM->US.open();
    MostraLista();
}

bool TFrmDirUS::HaDadosDigitados() const
{
    return false;
}

void TFrmDirUS::formClose()
{
    TFrmManPageControl::formClose();
    restauraUS();
}

// Outside this screen the current row of US is the logged-in user's.
void TFrmDirUS::restauraUS()
{
    // The filter is dropped before the search, so locate covers all rows and later users of US see
    // them too.
    DM->US.setFilterRecord(nullptr);
    DM->US.setFiltered(false);
    if (!DM->US.active())
        DM->US.open();
    DM->US.locate(QStringLiteral("NOME"), principal().vUsuario);
}

} // namespace nvx::core
