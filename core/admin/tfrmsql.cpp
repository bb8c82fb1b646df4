/*
 * Runs a SQL console on two stacked pages, one asking for a password and one with an editor, a
 * result grid and a status bar. FormShow picks the page: support users go straight to the editor
 * with every command enabled, others pass through BtnOKClick and work with btnExecutar and
 * btnGravar disabled. The editor's text opens SQL, whose rows feed the grid and the spreadsheet.
 * The connection SQL is on is shared state: support queries use the data module's, the others go
 * through Protegida, and fechaConsulta relies on it to close correctly, so it runs before SQL is
 * opened again.
 */
#include "core/admin/tfrmsql.h"

#include "core/admin/direitos.h"
#include "core/forms/componentes.h"
#include "core/principal/senhas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/base/installsettings.h"
#include "platform/db/connection.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/transaction.h"
#include "platform/sheet/escritorxlsx.h"
#include "platform/ui/ui.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::core {

namespace {

// Heights of the editor panel in pixels. The range is a whole number of steps, 129 + 10 * 20 =
// 329, so stepping lands exactly on both limits; keep that relation when changing one of them.
constexpr int kAlturaMinima = 129;
constexpr int kAlturaMaxima = 329;
constexpr int kPasso = 20;

// The focused cell in yellow on red, the other selected cells in black.
class CoresDaGrade : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem o(option);
        // Focus is tested first because the focused cell is normally selected too and would
        // otherwise fall into the second branch.
        if (o.state & QStyle::State_HasFocus) {
            o.palette.setColor(QPalette::Highlight, Qt::red);
            o.palette.setColor(QPalette::HighlightedText, Qt::yellow);
        } else if (o.state & QStyle::State_Selected) {
            o.palette.setColor(QPalette::Highlight, o.palette.color(QPalette::Inactive, QPalette::WindowText));
            o.palette.setColor(QPalette::HighlightedText, Qt::black);
        }
        QStyledItemDelegate::paint(painter, o, index);
    }
};

// A cell of the spreadsheet: whole numbers, numbers and dates as such, the rest as text.
QVariant valorDaCelula(const db::Field& f)
{
    // A null gives an invalid QVariant, so it is not confused with a zero or an empty text, and it
    // adds nothing to the column's width.
    if (f.isNull())
        return {};
    switch (f.type()) {
    case db::FieldType::Integer:
    case db::FieldType::LargeInt:
        return f.asLargeInt();
    case db::FieldType::Float:
    case db::FieldType::Currency:
        return f.asFloat();
    case db::FieldType::Date:
        return f.asDate();
    case db::FieldType::DateTime:
        return f.asDateTime();
    default:
        return f.asString();
    }
}

} // namespace

// Protegida is built from the data module's connection, so DM must exist before the console does.
TFrmSQL::TFrmSQL(QWidget* parent) : TFrmBase(parent), Protegida(DM->connection())
{
    setObjectName(QStringLiteral("FrmSQL"));
    setWindowTitle(QStringLiteral("SQL"));
    resize(780, 520);
    SQL.setConnection(&DM->connection());

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    PG = new QStackedWidget(this);
    PG->setObjectName(QStringLiteral("PG"));
    raiz->addWidget(PG);

    Senha = new QWidget(PG);
    Senha->setObjectName(QStringLiteral("Senha"));
    auto* ls = new QVBoxLayout(Senha);
    ls->addStretch();
    auto* aviso = CriaRotulo(Senha, "Label2", "Atenção: Esta rotina é restrita ao pessoal técnico da Norvane!");
    QFont negrito = aviso->font();
    negrito.setBold(true);
    aviso->setFont(negrito);
    aviso->setAlignment(Qt::AlignCenter);
    ls->addWidget(aviso);
    auto* linhaSenha = new QHBoxLayout;
    linhaSenha->addStretch();
    linhaSenha->addWidget(CriaRotulo(Senha, "Label3", "Senha:"));
    EdtSenha = new QLineEdit(Senha);
    EdtSenha->setObjectName(QStringLiteral("EdtSenha"));
    EdtSenha->setEchoMode(QLineEdit::Password);
    EdtSenha->setFixedWidth(160);
    linhaSenha->addWidget(EdtSenha);
    BtnOK = CriaBotao(Senha, "BtnOK", "&OK", 9);
    BtnOK->setDefault(true);
    linhaSenha->addWidget(BtnOK);
    linhaSenha->addStretch();
    ls->addLayout(linhaSenha);
    ls->addStretch();
    PG->addWidget(Senha);

    Tab = new QWidget(PG);
    Tab->setObjectName(QStringLiteral("Tab"));
    auto* lt = new QVBoxLayout(Tab);
    lt->setContentsMargins(0, 0, 0, 0);
    pnlSQL = new QFrame(Tab);
    pnlSQL->setObjectName(QStringLiteral("pnlSQL"));
    pnlSQL->setFixedHeight(kAlturaMinima);
    auto* lp = new QHBoxLayout(pnlSQL);
    auto* editor = new QVBoxLayout;
    editor->addWidget(CriaRotulo(pnlSQL, "Label1", "SQL"));
    Memo1 = new QPlainTextEdit(pnlSQL);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The function keys are caught in eventFilter, before the editor handles them itself.
    Memo1->installEventFilter(this);
    editor->addWidget(Memo1);
    lp->addLayout(editor, 1);
    auto* botoes = new QVBoxLayout;
    btnEditar = CriaBotao(pnlSQL, "btnEditar", "&Editar", 8, "Editar consulta (F5)");
    btnExecutar = CriaBotao(pnlSQL, "btnExecutar", "E&xecutar", 44, "Executar instrução (F6)");
    btnGravar = CriaBotao(pnlSQL, "btnGravar", "&Gravar", 9, "Gravar os dados (F7)");
    btnPlanilha = CriaBotao(pnlSQL, "btnPlanilha", "&Planilha", 17, "Gerar planilha (F8)");
    btnLimpar = CriaBotao(pnlSQL, "btnLimpar", "&Limpar", 10, "Limpar grade (F11)");
    btnSair = CriaBotao(pnlSQL, "btnSair", "&Sair", 2, "Sair da rotina (F12)");
    for (QPushButton* b : {btnEditar, btnExecutar, btnGravar, btnPlanilha, btnLimpar, btnSair})
        botoes->addWidget(b);
    auto* tamanho = new QHBoxLayout;
    BitBtn1 = CriaBotao(pnlSQL, "BitBtn1", "&-");
    BitBtn2 = CriaBotao(pnlSQL, "BitBtn2", "&+");
    for (QPushButton* b : {BitBtn1, BitBtn2}) {
        b->setFixedWidth(28);
        tamanho->addWidget(b);
    }
    botoes->addLayout(tamanho);
    botoes->addStretch();
    lp->addLayout(botoes);
    lt->addWidget(pnlSQL);

    DBGrid1 = new QTableView(Tab);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    modelo_ = new db::DataSetModel(&SQL, DBGrid1);
    // Cells can be edited in the grid for any user; whether the changes can be saved is decided in
    // btnGravarClick.
    modelo_->setEditable(true);
    DBGrid1->setModel(modelo_);
    // The view does not take ownership of a delegate, so the grid is passed as its parent to have
    // it freed.
    DBGrid1->setItemDelegate(new CoresDaGrade(DBGrid1));
    lt->addWidget(DBGrid1, 1);
    sttBar = new QStatusBar(Tab);
    sttBar->setObjectName(QStringLiteral("sttBar"));
    sttBar->setSizeGripEnabled(false);
    sttPainel = CriaRotulo(sttBar, "sttPainel");
    sttPainel->setFixedWidth(300);
    sttBar->addWidget(sttPainel);
    lt->addWidget(sttBar);
    PG->addWidget(Tab);
    LISTA_IMAGENS(this);

    Liga(BtnOK, [this] { BtnOKClick(); });
    Liga(btnEditar, [this] { btnEditarClick(); });
    Liga(btnExecutar, [this] { btnExecutarClick(); });
    Liga(btnGravar, [this] { btnGravarClick(); });
    Liga(btnPlanilha, [this] { btnPlanilhaClick(); });
    Liga(btnLimpar, [this] { btnLimparClick(); });
    Liga(btnSair, [this] { btnSairClick(); });
    Liga(BitBtn1, [this] { BitBtn1Click(); });
    Liga(BitBtn2, [this] { BitBtn2Click(); });
}

TFrmSQL::~TFrmSQL()
{
    // The grid's model watches SQL, which goes before the child widgets do.
    DBGrid1->setModel(nullptr);
    // The model goes before the query is closed, so the closing has no grid left to update.
    delete modelo_;
    fechaConsulta();
}

TFrmSQL& TFrmSQL::Instancia()
{
    // One console serves the whole run. It has no parent, so the application's quit schedules its
    // deletion; the QPointer turns null if the object is destroyed, and the next call would then
    // build a new one.
    static QPointer<TFrmSQL> console;
    if (!console) {
        console = new TFrmSQL;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, console.data(), &QObject::deleteLater);
    }
    return *console;
}

bool TFrmSQL::suporte() const
{
    return EhUsuarioSuporte(principal().vUsuario);
}

void TFrmSQL::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
    FormShow();
}

void TFrmSQL::FormShow()
{
    // The console object is reused between showings, so the failure count and the rights are
    // worked out again each time, following whoever is the user at that moment.
    falhas_ = 0;
    const bool total = suporte();
    btnGravar->setEnabled(total);
    btnExecutar->setEnabled(total);
    if (total) {
        PG->setCurrentWidget(Tab);
        Memo1->setFocus();
    } else {
        PG->setCurrentWidget(Senha);
        EdtSenha->setFocus();
    }
}

void TFrmSQL::BtnOKClick()
{
    // Blanks around the password and capital letters make no difference: " ABC " is checked as
    // "abc". The edit is emptied before the check, so nothing stays in it whatever the outcome.
    const QString digitada = EdtSenha->text().trimmed().toLower();
    EdtSenha->clear();
    if (ConfereSenha(digitada, installSettings().value(QStringLiteral("Suporte/SenhaConsole")))) {
        PG->setCurrentWidget(Tab);
        Memo1->setFocus();
        return;
    }
    // The first two wrong passwords leave the page open for another try; the third closes the
    // console.
    if (++falhas_ >= 3)
        setModalResult(ui::mrCancel);
}

QString TFrmSQL::TextoInstrucao() const
{
    // An empty result tells btnEditarClick and btnExecutarClick to do nothing. With a selection,
    // only the selected part is returned, so one statement among several in the editor can be run
    // alone.
    if (Memo1->toPlainText().trimmed().isEmpty())
        return {};
    const QTextCursor c = Memo1->textCursor();
    // The editor gives a selection's line breaks as paragraph separators.
    if (c.hasSelection())
        return c.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return Memo1->toPlainText();
}

void TFrmSQL::fechaConsulta()
{
    // The connection SQL is on tells who opened it. A query on the data module's connection is
    // simply closed; any other came from Protegida, which has to end it itself. Call this before
    // changing the connection, or the wrong branch is taken.
    if (SQL.connection() == &DM->connection())
        SQL.close();
    else
        Protegida.encerra(SQL);
}

void TFrmSQL::btnEditarClick()
{
    const QString texto = TextoInstrucao();
    if (texto.isEmpty())
        return;
    fechaConsulta();
    sttPainel->clear();
    // A negative number means the rows were not counted. Both paths may fill it in; if it is still
    // negative after the opening, the dataset's own recordCount is shown.
    int linhas = -1;
    if (suporte()) {
        // An earlier query may have left SQL on another connection, so support queries put it back
        // on the data module's, which btnGravarClick also requires.
        SQL.setConnection(&DM->connection());
        SQL.setSql(texto);
        linhas = ContaLinhas(DM->connection(), texto);
        SQL.open();
    } else {
        try {
            // Users without support rights have their text opened by Protegida, which may refuse
            // it or report that it is not configured. Either case shows a warning and returns with
            // the previous query already closed and the status text blank; other exceptions pass
            // on to the caller.
            Protegida.abre(SQL, texto, &linhas);
        } catch (const ComandoRecusado&) {
            ui::warning(ComandoRecusado::mensagem());
            return;
        } catch (const ConsultaNaoConfigurada& e) {
            ui::warning(e.mensagem());
            return;
        }
    }
    if (linhas < 0)
        linhas = SQL.recordCount();
    sttPainel->setText(QStringLiteral(" %1 registro(s) selecionado(s).").arg(linhas));
}

void TFrmSQL::btnExecutarClick()
{
    // The right is checked again here, not just through the disabled button.
    if (!suporte())
        return;
    const QString texto = TextoInstrucao();
    if (texto.isEmpty())
        return;
    fechaConsulta();
    sttPainel->clear();
    db::Connection& c = DM->connection();
    SQL.setConnection(&c);
    // The statement runs inside its own transaction, and commit is reached only if exec does not
    // throw.
    db::Transaction t(c);
    // SET LOCAL lasts until the transaction ends, so the limit does not reach later work on this
    // shared connection. The minimum of 1 matters because PostgreSQL takes a zero
    // statement_timeout as no limit: a tempoLimite of 0 becomes '1s'.
    if (c.backend() == db::Backend::PostgreSQL)
        c.exec(QStringLiteral("SET LOCAL statement_timeout = '%1s'").arg(qMax(1, Protegida.tempoLimite)));
    c.exec(texto);
    t.commit();
}

void TFrmSQL::btnGravarClick()
{
    // Rows opened through Protegida are on another connection and are never saved from here.
    if (!suporte() || SQL.connection() != &DM->connection())
        return;
    // A row still being edited is posted first, so that its values are in the dataset when grava
    // runs. The query is closed afterwards, and btnEditar has to be used again to see the rows.
    if (SQL.editing())
        SQL.post();
    SQL.grava();
    SQL.close();
    sttPainel->clear();
}

void TFrmSQL::btnLimparClick()
{
    // Only the result and the status text go; the statement stays in the editor.
    fechaConsulta();
    sttPainel->clear();
}

void TFrmSQL::btnSairClick()
{
    btnLimparClick();
    setModalResult(ui::mrCancel);
}

void TFrmSQL::formClose()
{
    // Closing the window does not destroy the console, so the query is ended here instead of
    // staying open until the next use.
    fechaConsulta();
}

void TFrmSQL::BitBtn1Click()
{
    // At the minimum of 129 nothing happens; from 149, the next height up, one step returns to
    // 129.
    if (pnlSQL->height() >= kAlturaMinima + 1)
        pnlSQL->setFixedHeight(pnlSQL->height() - kPasso);
}

void TFrmSQL::BitBtn2Click()
{
    if (pnlSQL->height() < kAlturaMaxima)
        pnlSQL->setFixedHeight(pnlSQL->height() + kPasso);
}

void TFrmSQL::btnPlanilhaClick()
{
    if (!SQL.active() || SQL.isEmpty()) {
        ui::ui().message(QStringLiteral("Atenção"), QStringLiteral("Não existem dados para gerar a planilha"),
                         ui::Icon::Error);
        return;
    }
    QString arquivo = ui::ui().saveFileName(QStringLiteral("Salvar planilha"), QString(),
                                            QStringLiteral("excel (*.xlsx)"));
    if (arquivo.isEmpty())
        return;
    // A name typed without an extension gets one, so "dados" becomes "dados.xlsx"; a name that has
    // any extension is kept as typed.
    if (QFileInfo(arquivo).suffix().isEmpty())
        arquivo += QStringLiteral(".xlsx");
    sheet::EscritorXlsx planilha(arquivo, true);
    if (!planilha.aberto()) {
        ui::ui().message(QStringLiteral("Erro"),
                         QStringLiteral("Não foi possivel criar o arquivo excel.\rVerifique se o excel está "
                                        "instalado corretamente."),
                         ui::Icon::Error);
        return;
    }
    const int colunas = SQL.fieldCount();
    // Each column's width starts from its title and grows with the longest value found, measured
    // in characters.
    QList<int> larguras(colunas, 0);
    for (int c = 0; c < colunas; ++c) {
        const QString titulo = SQL.field(c).displayLabel();
        planilha.escreve(0, c, titulo);
        larguras[c] = int(titulo.size());
    }
    // The export walks the same dataset the grid shows, so the grid's updates are held back during
    // the loop. Row 0 has the titles, hence the data starts at row 1.
    SQL.disableControls();
    int linha = 1;
    for (SQL.first(); !SQL.eof(); SQL.next(), ++linha) {
        for (int c = 0; c < colunas; ++c) {
            const QVariant v = valorDaCelula(SQL.field(c));
            planilha.escreve(linha, c, v);
            larguras[c] = qMax(larguras[c], int(v.toString().size()));
        }
    }
    // The text counts up to 80 characters, plus 2 of margin: a longest value of 12 gives 14, one
    // of 200 gives 82.
    for (int c = 0; c < colunas; ++c)
        planilha.larguraColuna(c, qMin(larguras[c], 80) + 2);
    // The dataset ends on its first row, not on the one that was current before the export.
    SQL.first();
    SQL.enableControls();
    // Success is announced only after fecha reports that the file was completed.
    if (!planilha.fecha()) {
        ui::ui().message(QStringLiteral("Erro"), QStringLiteral("Não foi possível gravar o arquivo."), ui::Icon::Error);
        return;
    }
    ui::ui().message(QStringLiteral("Informação"), QStringLiteral("Planilha gerada com sucesso."),
                     ui::Icon::Information);
}

bool TFrmSQL::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Memo1 && event->type() == QEvent::KeyPress) {
        QPushButton* botao = nullptr;
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_F5: botao = btnEditar; break;
        case Qt::Key_F6: botao = btnExecutar; break;
        case Qt::Key_F7: botao = btnGravar; break;
        case Qt::Key_F8: botao = btnPlanilha; break;
        case Qt::Key_F11: botao = btnLimpar; break;
        case Qt::Key_F12: botao = btnSair; break;
        default: break;
        }
        if (botao) {
            // A disabled button is not clicked, but its key is still consumed: F6 does nothing for
            // a user without support rights and does not reach the editor either.
            if (botao->isEnabled())
                botao->click();
            return true;
        }
    }
    return TFrmBase::eventFilter(watched, event);
}

} // namespace nvx::core
