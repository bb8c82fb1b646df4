/*
 * Runs the cash register's reports and the life of a closing on one screen with three hidden-tab
 * pages. AplicaPreset selects the page and the process, and BtnVisClick then dispatches on the
 * current page and, on the report page, on the text of LblProcesso. The report methods open Mov,
 * Mapa or ResMov first and then send them to the report or the receipt printer. On the closing
 * page the order is BtnFiltrarClick, VisFechamento, then BtnGravarClick or BtnCancelarClick, with
 * the text of NrFecha carrying the state between them.
 */
#include "cash/tfrmcfcx.h"
#include "cash/listacupom.h"
#include "cash/cupomcaixa.h"
#include "cash/passocaixa.h"
#include "cash/tfrmresmovdiario.h"
#include "cash/tfrmrmovcx.h"
#include "core/admin/direitos.h"
#include "core/bib/bib_datas.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "core/impressao/visualizadortexto.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/ui/ui.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace nvx::cash {

using core::DM;
using core::principal;

// While this is set it receives each finished report in place of the preview, for every instance
// of the screen, since it is static.
std::function<void(core::TFrmModRel&)> TFrmCFCx::Apresenta;

namespace {

const char* const MsgSemMovimento = "Não há movimento nas condições informadas. Verifique!";

QString dataTexto(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// The server's date is preferred, so that workstations with different clocks propose the same day;
// the local clock serves only when there is no server date object.
QDate hojeNoServidor()
{
    return principal().fDataHoraServidor ? principal().fDataHoraServidor->pegaData() : QDate::currentDate();
}

QString valor(Currency v)
{
    return Valor(v.toDouble());
}

void semMovimento()
{
    ui::ui().message(QStringLiteral("Erro!"), u8(MsgSemMovimento), ui::Icon::Error);
}

} // namespace

TFrmCFCx::TFrmCFCx(QWidget* parent)
    : TFrmModFiltro(parent), Mov(DM->connection()), Mapa(DM->connection()), ResMov(&DM->connection())
{
    setObjectName(QStringLiteral("FrmCFCx"));
    setWindowTitle(QStringLiteral("Fechamento de Caixa"));
    criaComponentes();
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnGravar, [this] { BtnGravarClick(); });
    Liga(BtnCancelar, [this] { BtnCancelarClick(); });
    // FormCreate: no event, today's date, the branch's users, the criteria page.
    EdData->setText(dataTexto(hojeNoServidor()));
    db::Query us(&DM->connection());
    us.setSql(QStringLiteral("select nome from us where filial = :filial order by nome"));
    us.setParam(QStringLiteral("filial"), principal().vFilial);
    us.open();
    for (us.first(); !us.eof(); us.next())
        UsFecha->addItem(us[QStringLiteral("NOME")].asString().trimmed());
    // The logged-in user is proposed unless the lookup query is open on a row whose USUARIO is not
    // blank. A name that is not in the list gives index -1, which leaves the box with no
    // selection.
    QString usuario = principal().vUsuario;
    if (DM->AxLkp.active() && !DM->AxLkp.isEmpty() && DM->AxLkp.findField(QStringLiteral("USUARIO")) &&
        !DM->AxLkp[QStringLiteral("USUARIO")].asString().trimmed().isEmpty())
        usuario = DM->AxLkp[QStringLiteral("USUARIO")].asString().trimmed();
    UsFecha->setCurrentIndex(UsFecha->findText(usuario));
    PC->setCurrentWidget(TabRel);
}

TFrmCFCx::~TFrmCFCx() = default;

void TFrmCFCx::criaComponentes()
{
    resize(420, 300);
    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    // With the tab bar hidden the user cannot change page, so the page set by code fixes what the
    // buttons do.
    PC->tabBar()->hide();
    // The object name matters: AplicaPreset finds the page by it when a preset sets ActivePage.
    const auto pagina = [&](const char* nome) {
        auto* p = new QWidget(PC);
        p->setObjectName(QLatin1String(nome));
        PC->addTab(p, QLatin1String(nome));
        return p;
    };
    TabRel = pagina("TabRel");
    TabFCx = pagina("TabFCx");
    TabResumo = pagina("TabResumo");
    const auto edit = [this](QWidget* pai, const char* nome, bool digitos) {
        auto* e = new QLineEdit(pai);
        e->setObjectName(QLatin1String(nome));
        // Digit fields are guarded twice: the event filter swallows unwanted keys, and the
        // validator also covers text that is pasted in.
        if (digitos) {
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
            e->installEventFilter(this);
        }
        return e;
    };

    auto* rel = new QFormLayout(TabRel);
    LblData = core::CriaRotulo(TabRel, "LblData", "Data:");
    EdData = edit(TabRel, "EdData", false);
    rel->addRow(LblData, EdData);
    LblCaixa = core::CriaRotulo(TabRel, "LblCaixa", "Caixa:");
    EdCaixa = edit(TabRel, "EdCaixa", true);
    rel->addRow(LblCaixa, EdCaixa);
    LblNFecha = core::CriaRotulo(TabRel, "LblNFecha", "Fechamento:");
    EdNFecha = edit(TabRel, "EdNFecha", true);
    rel->addRow(LblNFecha, EdNFecha);
    rdgTipoRelatorio = new core::GrupoRadio(TabRel, "rdgTipoRelatorio", "", {"Detalhado", "Resumido"}, 0);
    rel->addRow(rdgTipoRelatorio);

    auto* fcx = new QFormLayout(TabFCx);
    CxFecha = edit(TabFCx, "CxFecha", true);
    fcx->addRow(core::CriaRotulo(TabFCx, "LblCxFecha", "Nr. Caixa:"), CxFecha);
    UsFecha = new QComboBox(TabFCx);
    UsFecha->setObjectName(QStringLiteral("UsFecha"));
    fcx->addRow(core::CriaRotulo(TabFCx, "LblUsFecha", "Operador:"), UsFecha);
    DtFecha = edit(TabFCx, "DtFecha", false);
    fcx->addRow(core::CriaRotulo(TabFCx, "LblDtFecha", "Data:"), DtFecha);
    LblFechamento = core::CriaRotulo(TabFCx, "LblFechamento", "Fechamento:");
    NrFecha = core::CriaRotulo(TabFCx, "NrFecha", "");
    QFont negrito = NrFecha->font();
    negrito.setBold(true);
    NrFecha->setFont(negrito);
    fcx->addRow(LblFechamento, NrFecha);
    LblAnterior = core::CriaRotulo(TabFCx, "LblAnterior", "Anterior:");
    CxAnterior = core::CriaRotulo(TabFCx, "CxAnterior", "");
    fcx->addRow(LblAnterior, CxAnterior);
    auto* botoes = new QHBoxLayout;
    BtnFiltrar = core::CriaBotao(TabFCx, "BtnFiltrar", "&Filtrar", 0, "Filtra os lançamentos");
    BtnCancelar = core::CriaBotao(TabFCx, "BtnCancelar", "&Cancelar", 0, "Cancelar Prévia do Fechamento de caixa");
    for (QPushButton* b : {BtnFiltrar, BtnCancelar}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    fcx->addRow(botoes);
    // These have no meaning until a closing has been looked up. BtnFiltrarClick shows the number,
    // shows the previous closing if there is one, and shows the cancel button only for a preview.
    for (QWidget* w : {static_cast<QWidget*>(LblFechamento), static_cast<QWidget*>(NrFecha),
                       static_cast<QWidget*>(LblAnterior), static_cast<QWidget*>(CxAnterior),
                       static_cast<QWidget*>(BtnCancelar)})
        w->setVisible(false);

    auto* res = new QFormLayout(TabResumo);
    DtInicio = edit(TabResumo, "DtInicio", false);
    res->addRow(core::CriaRotulo(TabResumo, "LblInicio", "Início:"), DtInicio);
    DtFim = edit(TabResumo, "DtFim", false);
    res->addRow(core::CriaRotulo(TabResumo, "LblFim", "Fim:"), DtFim);

    BtnGravar = core::CriaBotao(Panel1, "BtnGravar", "&Gravar", 0, "Gravar Fechamento");
    BtnGravar->setAutoDefault(false);
    BtnGravar->setGeometry(344, 8, 70, 25);
    BtnGravar->setVisible(false);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, PC, 1);
    layout()->setContentsMargins(0, 36, 0, 0);
}

// Only keys that produce a printable character are tested. Arrows, Enter, Tab and Backspace go on
// to the field, and returning true stops a refused key from reaching it.
bool TFrmCFCx::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const QString t = static_cast<QKeyEvent*>(event)->text();
        if (!t.isEmpty() && t.at(0).isPrint()) {
            QChar k = t.at(0);
            EdCaixaKeyPress(k);
            if (k.isNull())
                return true;
        }
    }
    return TFrmModFiltro::eventFilter(watched, event);
}

// A refused key is reported by setting it to null: '7' comes back unchanged, 'a' comes back null.
// Character 8 is Backspace.
void TFrmCFCx::EdCaixaKeyPress(QChar& Key)
{
    if (!(Key >= QLatin1Char('0') && Key <= QLatin1Char('9')) && Key != QChar(8))
        Key = QChar();
}

bool TFrmCFCx::miniImpressora() const
{
    return principal().vModImp == QLatin1String("Mini Impressora");
}

QString TFrmCFCx::empresa() const
{
    return NomeEmpresa();
}

// On unreadable text the user is told, the field gets the focus and a null date comes back.
// Callers must test isNull and stop, without a second message.
QDate TFrmCFCx::dataDe(QLineEdit* campo)
{
    QDate d;
    if (Bib::TentaConverteData(campo->text(), &d))
        return d;
    ui::error(u8("Data inválida"));
    campo->setFocus();
    return {};
}

void TFrmCFCx::apresenta(core::TFrmModRel& r)
{
    r.QR.title = windowTitle();
    if (Apresenta)
        Apresenta(r);
    else
        r.QRPreview();
}

// Mov, or the map for a sales map, must already be open, because both outputs read rows from it.
// The receipt printer takes the texts as they are, while the report gets them copied field by
// field. The wait cursor belongs to the caller and is turned off here just before the report is
// shown.
void TFrmCFCx::extrato(const QString& tipo, const TextosFCaixa& t, const QString& layout, MapaVendas* mapa,
                       core::Ampulheta& ampulheta)
{
    if (miniImpressora()) {
        ImpMini_FCaixa(tipo, t);
        return;
    }
    TFrmRMovCx r(this);
    r.Titulo = t.titulo;
    r.Detalhes = t.detalhes;
    r.Total = t.titTotal;
    r.VlTotal = t.vlTotal;
    r.Entradas = t.titEntradas;
    r.VlEntradas = t.vlEntradas;
    r.Monta(layout, Mov, mapa);
    ampulheta.desliga();
    apresenta(r);
}

void TFrmCFCx::BtnVisClick(QObject* Sender)
{
    // Anything but the preview button counts as printing, a null Sender included.
    const QString tipo = Sender && Sender == BtnVis ? QStringLiteral("Vis") : QStringLiteral("Imp");
    if (PC->currentWidget() == TabRel) {
        // The label is more than a caption here: its exact text selects the routine, so changing
        // the wording in a preset changes what runs.
        const QString processo = LblProcesso->text();
        if (processo == u8("Relação de Cheques"))
            VisCheques(tipo);
        else if (processo == QLatin1String("Auditoria"))
            VisAuditoria(tipo);
        else
            VisRelatorio(tipo);
    } else if (PC->currentWidget() == TabResumo) {
        VisResumo(tipo);
    } else {
        VisFechamento(tipo);
    }
}

// Closing 12 of 05/03/2025 that ended at 18:30 gives "Fechamento de Caixa #12 - 05/03/2025 18:30",
// and a pending one gets the "Prévia do" wording. The checker is named only once the closing is
// closed, since a preview has not been confirmed by anyone.
void TFrmCFCx::textosDoFechamento(const Fechamento& f, QString& titulo, QString& detalhes) const
{
    titulo = (f.fechado ? QStringLiteral("Fechamento de Caixa #") : u8("Prévia do Fechamento de Caixa #")) +
             QString::number(f.nfecha) + QStringLiteral(" - ") + dataTexto(f.data.date()) + QLatin1Char(' ') +
             f.horaFim.time().toString(QStringLiteral("hh:mm"));
    detalhes = QStringLiteral("Caixa ") + f.caixa + QStringLiteral(" - Operador ") + f.operador;
    if (f.fechado)
        detalhes += QStringLiteral(" - Conferente ") + f.conferente;
}

void TFrmCFCx::VisRelatorio(const QString& tipo)
{
    const QString processo = LblProcesso->text();
    const QString filial = principal().vFilial;
    const QString caixa = EdCaixa->text().trimmed();
    // A closing is read by branch, register and number, so this process cannot go on without the
    // last two. The other processes accept them empty.
    if (processo == QLatin1String("Fechamento de Caixa")) {
        if (caixa.isEmpty()) {
            ui::showMessage(u8("Digite o número do caixa"));
            EdCaixa->setFocus();
            return;
        }
        if (EdNFecha->text().trimmed().isEmpty()) {
            ui::showMessage(u8("Digite o número do fechamento"));
            EdNFecha->setFocus();
            return;
        }
    }
    std::optional<Fechamento> f;
    if (const QString n = EdNFecha->text().trimmed(); !n.isEmpty()) {
        bool ok = false;
        // The field takes digits only, but a number too long for an int, such as 99999999999,
        // still fails to convert. It leaves f empty and ends in the same message as a closing that
        // does not exist.
        const int numero = n.toInt(&ok);
        if (ok)
            f = LeFechamento(DM->connection(), filial, caixa, numero);
        if (!f) {
            ui::showMessage(u8(MsgFechamentoInexistente));
            EdNFecha->setFocus();
            return;
        }
    }
    QDate data;
    // A disabled date field is not read, and data stays null. A closing selected by number does
    // not need it.
    if (EdData->isEnabled()) {
        data = dataDe(EdData);
        if (data.isNull())
            return;
    }
    core::Ampulheta ampulheta;
    // These are the defaults for a detailed closing; the branches below overwrite whatever differs
    // for their process.
    TextosFCaixa t{QStringLiteral("Fechamento de Caixa Detalhado"), QString(), QStringLiteral("Total:"), QString(),
                   QStringLiteral("Entradas:"), QString()};
    if (f)
        textosDoFechamento(*f, t.titulo, t.detalhes);
    else if (caixa.isEmpty())
        t.detalhes = QStringLiteral("Operador ") + principal().vUsuario;
    else
        t.detalhes = QStringLiteral("Caixa ") + caixa + QStringLiteral(" - Operador ") + principal().vUsuario;
    // An event replaces the whole details line, including the register and operator put there just
    // above.
    if (!vCFCgr.isEmpty())
        t.detalhes = QStringLiteral("Congresso/Evento: ") + vCFCgr + QStringLiteral(" - ") + vNomeCGR;
    const bool resumido = rdgTipoRelatorio->currentIndex() == 1;
    if (processo == QLatin1String("Mapa de Vendas")) {
        Mapa.Abre(filial, data, caixa, vCFCgr);
        if (Mapa.QryMapaVendas.isEmpty()) {
            ampulheta.desliga();
            semMovimento();
            return;
        }
        // The braced value is built completely before it is assigned, so t.detalhes is still the
        // old text when it is copied. The empty fields drop the totals.
        t = {u8("Mapa de Vendas do Dia ") + EdData->text(), t.detalhes, {}, {}, {}, {}};
        vTipoRel = QStringLiteral("MV");
    } else {
        // With a closing, its number alone selects the entries and the date and event are left
        // out. Without one, the entries are those of the day, narrowed by the register and event.
        const Currency saldo = f ? Mov.Abre({filial, caixa, {}, Selecao::DoFechamento, f->nfecha, {}})
                                 : Mov.Abre({filial, caixa, data, Selecao::DoDia, 0, vCFCgr});
        if (Mov.SemMovimento()) {
            ampulheta.desliga();
            semMovimento();
            return;
        }
        vSaldo = saldo.toDouble();
        // A closing presents the balance as its total and has no entries line. The day's movement
        // presents the revenue as its total and moves the balance to the entries line.
        if (processo == QLatin1String("Fechamento de Caixa")) {
            vTipoRel = resumido ? QStringLiteral("RF") : QStringLiteral("DF");
            t.titTotal = QStringLiteral("Saldo:");
            t.vlTotal = valor(saldo);
            t.titEntradas.clear();
        } else {
            t.titulo = QStringLiteral("Movimento do Dia ") + EdData->text() +
                       (resumido ? QStringLiteral(" - Resumido") : QStringLiteral(" - Detalhado"));
            // The first letter follows the radio choice and the second the process: summarised
            // movement is "RM", detailed closing is "DF".
            vTipoRel = resumido ? QStringLiteral("RM") : QStringLiteral("DM");
            t.titTotal = QStringLiteral("Faturamento:");
            t.vlTotal = valor(Faturamento(DM->connection(), filial, data, caixa, vCFCgr));
            t.vlEntradas = valor(saldo);
        }
    }
    // vTipoRel must be set by now: it picks the report layout here, and ImpMini_FCaixa reads it
    // again to recognise a sales map.
    extrato(tipo, t, vTipoRel, &Mapa, ampulheta);
}

void TFrmCFCx::VisResumo(const QString& tipo)
{
    const QDate inicio = dataDe(DtInicio);
    if (inicio.isNull())
        return;
    const QDate fim = dataDe(DtFim);
    if (fim.isNull())
        return;
    core::Ampulheta ampulheta;
    AbreResumoDiario(ResMov, principal().vFilial, inicio, fim);
    if (ResMov.isEmpty()) {
        ampulheta.desliga();
        ui::showMessage(u8(MsgSemMovimentoCaixa));
        return;
    }
    const QString titulo = u8("Resumo do Movimento Diário: ") + DtInicio->text() + QStringLiteral(" a ") + DtFim->text();
    if (miniImpressora()) {
        ImpMini_Resumo(tipo, titulo);
        return;
    }
    TFrmResMovDiario r(ResMov, titulo, this);
    ampulheta.desliga();
    apresenta(r);
}

void TFrmCFCx::VisFechamento(const QString& tipo)
{
    const QString caixa = CxFecha->text().trimmed();
    // "GERAR" in NrFecha marks a closing that has no number yet; otherwise the label holds the
    // number of an existing one.
    const bool gerar = NrFecha->text() == QLatin1String("GERAR");
    // A new closing may be generated only at the register it belongs to, so the typed register
    // must equal the session's own. An existing closing can be viewed from elsewhere.
    if (gerar && caixa != principal().vNCaixa.trimmed()) {
        ui::showMessage(u8("Só é possível gerar um Fechamento a partir do próprio Caixa"));
        return;
    }
    const QDate data = dataDe(DtFecha);
    if (data.isNull())
        return;
    core::Ampulheta ampulheta;
    const QString filial = principal().vFilial;
    bool numero = false;
    // "GERAR" does not convert, so the register's open entries are taken; "15" converts, and the
    // entries of closing 15 are taken.
    const int nfecha = NrFecha->text().toInt(&numero);
    vSaldo = (numero ? Mov.Abre({filial, caixa, {}, Selecao::DoFechamento, nfecha, {}})
                     : Mov.Abre({filial, caixa, data, Selecao::Abertos, 0, {}}))
                 .toDouble();
    if (Mov.Vazio()) {
        ampulheta.desliga();
        ui::showMessage(u8(MsgSemMovimentoCaixa));
        return;
    }
    // Saving becomes possible only here, after entries were found, so nobody can save a closing
    // that has not been displayed.
    BtnGravar->setEnabled(true);
    TextosFCaixa t;
    if (numero) {
        // Read again instead of reusing the record from the filter, because BtnGravarClick calls
        // this method right after changing the closing and the title must show the new state.
        fechamento_ = LeFechamento(DM->connection(), filial, caixa, nfecha);
        if (fechamento_)
            textosDoFechamento(*fechamento_, t.titulo, t.detalhes);
    } else {
        t.titulo = QStringLiteral("Novo Fechamento de Caixa - ") + DtFecha->text();
        t.detalhes = QStringLiteral("Caixa ") + caixa + QStringLiteral(" - Operador ") + UsFecha->currentText();
    }
    t.titTotal = QStringLiteral("Saldo:");
    t.vlTotal = Valor(vSaldo);
    // A layout set by a preset or an earlier report is kept, with "RF" as the fallback. There is
    // no sales map on this page, hence the null pointer.
    extrato(tipo, t, vTipoRel.isEmpty() ? QStringLiteral("RF") : vTipoRel, nullptr, ampulheta);
}

void TFrmCFCx::BtnFiltrarClick()
{
    const QString filial = principal().vFilial;
    const QString caixa = CxFecha->text().trimmed();
    const std::optional<Fechamento> ultimo = UltimoFechamento(DM->connection(), filial, caixa);
    fechamento_ = ultimo;
    // With no closing at all, or with the last one closed, a new closing is started. If the last
    // one is still pending, it has to be resumed first, so a register does not get a second
    // preview from here.
    if (!ultimo || ultimo->fechado) {
        if (ultimo) {
            CxAnterior->setText(QString::number(ultimo->nfecha) + QStringLiteral(" - ") +
                                ultimo->data.date().toString(QStringLiteral("dd/MM/yy")) + QLatin1Char(' ') +
                                ultimo->horaFim.time().toString(QStringLiteral("hh:mm")));
            LblAnterior->setVisible(true);
            CxAnterior->setVisible(true);
            // A date already typed is kept. A blank one is filled with the date of the first open
            // entry, so that entries left from earlier days set the date of the closing.
            if (DtFecha->text().trimmed().isEmpty()) {
                // With no open row either, the closing is of today.
                const QDate primeiro = PrimeiroLancamentoAberto(DM->connection(), filial, caixa);
                DtFecha->setText(dataTexto(primeiro.isValid() ? primeiro : hojeNoServidor()));
            }
        }
        LblProcesso->setText(QStringLiteral("Novo Fechamento de Caixa"));
        NrFecha->setText(QStringLiteral("GERAR"));
    } else {
        UsFecha->setCurrentIndex(UsFecha->findText(ultimo->operador));
        // The operator of the preview may not be among the branch's current users. The name is
        // then added, so that the box shows who made it.
        if (UsFecha->currentIndex() < 0) {
            UsFecha->addItem(ultimo->operador);
            UsFecha->setCurrentIndex(UsFecha->count() - 1);
        }
        DtFecha->setText(dataTexto(ultimo->data.date()));
        NrFecha->setText(QString::number(ultimo->nfecha));
        LblProcesso->setText(u8("Prévia Fechamento de Caixa"));
        // The register, operator and date are fixed from here on. BtnGravarClick and
        // BtnCancelarClick read the register from CxFecha, and an edit would pair this number with
        // another register.
        for (QWidget* w : {static_cast<QWidget*>(CxFecha), static_cast<QWidget*>(BtnFiltrar),
                           static_cast<QWidget*>(UsFecha), static_cast<QWidget*>(DtFecha)})
            w->setEnabled(false);
        BtnCancelar->setVisible(core::UsuarioTemDireito(QStringLiteral("ADMIN")));
    }
    LblFechamento->setVisible(true);
    NrFecha->setVisible(true);
    // Each lookup withdraws the right to save until VisFechamento has displayed the entries of
    // what was just found.
    BtnGravar->setEnabled(false);
    BtnVis->setEnabled(true);
}

void TFrmCFCx::BtnGravarClick()
{
    // The same button does both steps of a closing: "GERAR" creates it as pending, and a number
    // confirms it as closed. Each step has its own question.
    const bool gerar = NrFecha->text() == QLatin1String("GERAR");
    const bool sim =
        gerar ? ui::ui().message(QStringLiteral("Novo Fechamento de Caixa!"),
                                 u8("Você irá gerar um novo Fechamento de Caixa\re gravá-lo como PENDENTE. Continuar? "),
                                 ui::Icon::Question, ui::Yes | ui::No) == ui::Yes
              : ui::ui().message(QStringLiteral("Fechamento de Caixa!"),
                                 u8("Você irá gravar este Fechamento de Caixa,\rconsiderando-o FECHADO. Continuar? "),
                                 ui::Icon::Question, ui::Yes | ui::No) == ui::Yes;
    if (!sim)
        return;
    const QString filial = principal().vFilial;
    const QString caixa = CxFecha->text().trimmed();
    // FechaCaixa: one step of the closing routines; their refusals and errors keep
    // the screen as it was.
    const QDate data = gerar ? dataDe(DtFecha) : QDate();
    if (gerar && data.isNull())
        return;
    // Both are filled inside the step and used after it: the flag tells that the closing was
    // already closed, and the text is what the confirmation gives for the message.
    QString anterior;
    bool jaFechado = false;
    // The new number is written to NrFecha only after GeraFechamento returns, so a failure leaves
    // "GERAR" in place and the step can be tried again.
    if (!PassoCaixa([&] {
            if (gerar)
                NrFecha->setText(QString::number(
                    GeraFechamento(DM->connection(), filial, caixa, data, UsFecha->currentText())));
            else
                jaFechado = !ConfirmaFechamento(DM->connection(), filial, caixa, NrFecha->text().toInt(),
                                                principal().vUsuario, &anterior);
        }))
        return;
    // Finding it already closed is not a failure: the user is told by whom, and the closing is
    // still displayed below.
    if (jaFechado)
        ui::showMessage(MensagemJaFechado(anterior));
    LblProcesso->setText(QStringLiteral("Fechamento de Caixa"));
    // NrFecha now holds a number in both cases, so this shows the saved closing and not the open
    // entries. The screen closes afterwards because its work is done.
    VisFechamento(QStringLiteral("Vis"));
    close();
}

void TFrmCFCx::BtnCancelarClick()
{
    const QString n = NrFecha->text();
    if (ui::ui().message(QStringLiteral("Cancelamento!"),
                         u8("Você irá CANCELAR a Prévia ") + n + QStringLiteral(" do Fechamento de Caixa. Continuar? "),
                         ui::Icon::Question, ui::Yes | ui::No) != ui::Yes)
        return;
    const QString filial = principal().vFilial;
    const QString caixa = CxFecha->text().trimmed();
    // The step runs in a lambda that can end without assigning, so the result needs a starting
    // value; it is read only when PassoCaixa succeeds.
    Cancelamento c = Cancelamento::Inexistente;
    if (!PassoCaixa([&] { c = CancelaFechamento(DM->connection(), filial, caixa, n.toInt(), principal().vUsuario); }))
        return;
    // A closed closing cannot be cancelled. It is read again to name its checker, or nobody if it
    // is not found, and the screen stays open; the other two outcomes end with the screen closing.
    if (c == Cancelamento::JaFechado) {
        const std::optional<Fechamento> f = LeFechamento(DM->connection(), filial, caixa, n.toInt());
        ui::showMessage(MensagemJaFechado(f ? f->conferente : QString()));
        return;
    }
    ui::showMessage(c == Cancelamento::Cancelado ? u8(MsgPreviaCancelada) : u8("Esta prévia já foi cancelada."));
    close();
}

// The text comes as a function because it depends on the paper width, which is asked of the viewer
// only after the receipt printer is activated. When activation fails nothing is built or sent.
void TFrmCFCx::cupom(const QString& tipo, const std::function<QStringList(int largura)>& texto)
{
    const std::unique_ptr<Bib::VisualizadorTexto> v = Bib::NovoVisualizadorTexto();
    if (!v->AtivaMiniImpressora())
        return;
    v->Cupom() = texto(v->Largura());
    SaidaCupom(*v, tipo);
}

void TFrmCFCx::ImpMini_FCaixa(const QString& tipo, const TextosFCaixa& textos)
{
    cupom(tipo, [&](int largura) {
        // Index 0 of the radio group is the detailed form. The text is laid out from the open Mov,
        // so this must run after Mov.Abre.
        return TextoFCaixa(Mov, largura, rdgTipoRelatorio->currentIndex() == 0, vTipoRel == QLatin1String("MV"),
                           empresa(), textos);
    });
}

void TFrmCFCx::ImpMini_Resumo(const QString& tipo, const QString& titulo)
{
    cupom(tipo, [&](int) { return TextoResumo(ResMov, empresa(), titulo); });
}

// Adjustments are applied in the order given, so a later one wins over an earlier one for the same
// property. An empty component name addresses the screen itself, and names that match nothing are
// skipped without a message.
void TFrmCFCx::AplicaPreset(const core::PresetTela& preset)
{
    for (const core::Ajuste& a : preset.ajustes) {
        const QString& p = a.propriedade;
        if (a.componente.isEmpty()) {
            if (p == QLatin1String("Height"))
                resize(width(), a.valor.toInt());
            else if (p == QLatin1String("vTipoRelCx") || p == QLatin1String("vTipoRel"))
                vTipoRel = a.valor.toString();
            else if (p == QLatin1String("vCFCgr"))
                vCFCgr = a.valor.toString();
            else if (p == QLatin1String("vNomeCGR"))
                vNomeCGR = a.valor.toString();
            else if (p == QLatin1String("Caption"))
                setWindowTitle(a.valor.toString());
            continue;
        }
        if (a.componente == QLatin1String("PC") && p == QLatin1String("ActivePage")) {
            // An unknown page name leaves the current page as it is.
            if (auto* pagina = PC->findChild<QWidget*>(a.valor.toString()))
                PC->setCurrentWidget(pagina);
            continue;
        }
        QWidget* w = findChild<QWidget*>(a.componente);
        if (!w)
            continue;
        // These properties are handled alike for every widget. Only the remaining ones depend on
        // the type tested further down.
        if (p == QLatin1String("Visible"))
            w->setVisible(a.valor.toBool());
        else if (p == QLatin1String("Enabled"))
            w->setEnabled(a.valor.toBool());
        else if (p == QLatin1String("Height"))
            w->setFixedHeight(a.valor.toInt());
        else if (p == QLatin1String("Top"))
            w->move(w->x(), a.valor.toInt());
        else if (auto* r = dynamic_cast<core::GrupoRadio*>(w)) {
            // The choice can be given by index or by its text. For text, "Resumido" selects 1 and
            // any other value selects 0, the detailed form.
            if (p == QLatin1String("ItemIndex"))
                r->setCurrentIndex(a.valor.toInt());
            else if (p == QLatin1String("Text") || p == QLatin1String("Caption"))
                r->setCurrentIndex(a.valor.toString() == QLatin1String("Resumido") ? 1 : 0);
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            l->setText(a.valor.toString());
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // A date value is written as dd/MM/yyyy, the form used across this screen; QVariant
            // would turn it into ISO text such as 2025-03-05.
            e->setText(a.valor.typeId() == QMetaType::QDate ? dataTexto(a.valor.toDate()) : a.valor.toString());
        }
    }
}

} // namespace nvx::cash
