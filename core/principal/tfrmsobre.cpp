/*
 * Builds the about box from the program's name and version and two settings, shown as labels that
 * behave like links. A click goes through the event filter set by criaLink to the matching
 * handler, which reads its setting again and passes a URL to the replaceable function held by
 * AbreEndereco.
 */
#include "core/principal/tfrmsobre.h"

#include "core/sistema/principal.h"
#include "platform/base/installsettings.h"
#include "platform/ui/ui.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::core {

namespace {

QLabel* criaLink(QWidget* pai, const char* nome, const QString& texto, std::function<void()> clique)
{
    auto* l = new QLabel(texto.toHtmlEscaped(), pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setCursor(Qt::PointingHandCursor);
    QFont f = l->font();
    f.setUnderline(true);
    l->setFont(f);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    // The label is clicked as a link: the press opens it.
    struct Clique : QObject {
        std::function<void()> f;
        bool eventFilter(QObject*, QEvent* e) override
        {
            // Acts on the release of any mouse button; returning false lets the label still
            // receive the event.
            if (e->type() == QEvent::MouseButtonRelease)
                f();
            return false;
        }
    };
    auto* filtro = new Clique;
    // The label owns the filter, so the stored callback lives exactly as long as the label it
    // serves.
    filtro->setParent(l);
    filtro->f = std::move(clique);
    l->installEventFilter(filtro);
    return l;
}

QString ajuste(const char* chave)
{
    // Trimming makes a setting of blanks count as empty, which the click handlers treat as no
    // link.
    return installSettings().value(QString::fromLatin1(chave)).trimmed();
}

} // namespace

std::function<bool(const QUrl&)>& TFrmSobre::AbreEndereco()
{
    // The static is returned by reference, so assigning to it replaces the opener for the rest of
    // the process.
    static std::function<bool(const QUrl&)> f = [](const QUrl& u) { return QDesktopServices::openUrl(u); };
    return f;
}

TFrmSobre::TFrmSobre(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmSobre"));
    setWindowTitle(QStringLiteral("Sobre"));
    auto* layout = new QVBoxLayout(this);
    LblPrograma = new QLabel(principal().vSfw, this);
    LblPrograma->setObjectName(QStringLiteral("LblPrograma"));
    QFont negrito = LblPrograma->font();
    negrito.setBold(true);
    negrito.setPointSizeF(negrito.pointSizeF() * 1.5);
    LblPrograma->setFont(negrito);
    LblVersao = new QLabel(QStringLiteral("Versão ") + QCoreApplication::applicationVersion(), this);
    LblVersao->setObjectName(QStringLiteral("LblVersao"));
    LblEmail = criaLink(this, "LblEmail", ajuste("Suporte/Email"), [this] { LblEmailClick(); });
    LblSite = criaLink(this, "LblSite", ajuste("Suporte/Site"), [this] { LblSiteClick(); });
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("BtnOK"));
    ok->setProperty("Tag", 9);
    connect(ok, &QPushButton::clicked, this, [this] { setModalResult(ui::mrOk); });
    for (QWidget* w : std::initializer_list<QWidget*>{LblPrograma, LblVersao, LblEmail, LblSite, ok})
        layout->addWidget(w);
}

void TFrmSobre::LblEmailClick()
{
    const QString email = ajuste("Suporte/Email");
    if (!email.isEmpty())
        AbreEndereco()(QUrl(QStringLiteral("mailto:") + email));
}

void TFrmSobre::LblSiteClick()
{
    const QString site = ajuste("Suporte/Site");
    if (site.isEmpty())
        return;
    // fromUserInput also accepts a site written without a scheme and completes it to a full URL.
    AbreEndereco()(QUrl::fromUserInput(site));
}

} // namespace nvx::core
