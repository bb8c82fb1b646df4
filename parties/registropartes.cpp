#include "parties/registropartes.h"
#include "core/forms/telas.h"
#include "core/sistema/tdm.h"
#include "parties/tfrmcad.h"
#include "parties/tfrmalunos.h"
#include "parties/tfrmcadclicred.h"
#include "parties/tfrmcldupl.h"
#include "parties/tfrmeddupl.h"
#include "parties/tfrmclifair.h"
#include "parties/tfrmcadaut.h"
#include "parties/tfrmcliforn.h"
#include "parties/tfrmfichacl.h"
#include "parties/tfrmfichaff.h"
#include "parties/tfrmfilial.h"
#include "parties/tfrmforn.h"
#include "parties/tfrmmaladir.h"
#include "parties/tfrmpaises.h"
#include "parties/tfrmselalunos.h"
#include "platform/db/query.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace nvx::parties {

namespace {

// The customer registry with what its opener set: the tabs it enables (by their
// names), the customer type of the search, straight to the current customer.
void ajustaCliforn(TFrmCliforn& f, const nvx::core::PresetTela& preset)
{
    for (const nvx::core::Ajuste& a : preset.ajustes) {
        if (a.propriedade != QLatin1String("Enabled"))
            continue;
        if (QWidget* aba = f.PG->findChild<QWidget*>(a.componente); aba && f.PG->indexOf(aba) >= 0)
            f.PG->setTabEnabled(f.PG->indexOf(aba), a.valor.toBool());
    }
    f.vTipoCli = preset.valor(QString(), QStringLiteral("vTipoCli")).toString();
    f.SoAlterar = preset.valor(QString(), QStringLiteral("SoAlterar")).toBool();
}

// The supplier registry with what its opener set: straight to the current supplier,
// or the issuer of an imported NF-e.
void ajustaForn(TFrmForn& f, const nvx::core::PresetTela& preset)
{
    f.SoAlterar = preset.valor(QString(), QStringLiteral("SoAlterar")).toBool();
    const std::pair<const char*, QString*> emissor[] = {
        {"xRazSocial", &f.xRazSocial}, {"xEnd", &f.xEnd},   {"xNum", &f.xNum},   {"xCompl", &f.xCompl},
        {"xBairro", &f.xBairro},       {"xCEP", &f.xCEP},   {"xUF", &f.xUF},     {"xCidade", &f.xCidade},
        {"xTel", &f.xTel},             {"xCNPJ", &f.xCNPJ}, {"xIE", &f.xIE},
    };
    for (const auto& [nome, campo] : emissor)
        *campo = preset.valor(QString(), QLatin1String(nome)).toString();
    f.xCodMun = preset.valor(QString(), QStringLiteral("xCodMun")).toInt();
}

// The code and name of the row a picker chose.
QVariantMap codigoENome(nvx::db::DataSet& ds)
{
    return QVariantMap{{QStringLiteral("CODIGO"), ds[QStringLiteral("CODIGO")].asString()},
                       {QStringLiteral("NOME"), ds[QStringLiteral("NOME")].asString()}};
}

} // namespace

void registraTelas()
{
    nvx::core::registraTela(QStringLiteral("TFrmFichacl"), [](const nvx::core::PresetTela&) {
        TFrmFichacl f;
        f.showModal();
    });
    nvx::core::registraTela(QStringLiteral("TFrmClDupl"), [](const nvx::core::PresetTela&) {
        TFrmClDupl f;
        f.showModal();
    });
    nvx::core::registraTela(QStringLiteral("TFrmEdDupl"), [](const nvx::core::PresetTela&) {
        TFrmEdDupl f;
        f.showModal();
    });
    // The mailing selection in the mode its command asks for: caption, period label
    // and dates.
    nvx::core::registraTela(QStringLiteral("TFrmMaladir"), [](const nvx::core::PresetTela& preset) {
        TFrmMaladir f;
        if (const QVariant c = preset.valor(QString(), QStringLiteral("Caption")); c.isValid())
            f.setWindowTitle(c.toString());
        if (const QVariant c = preset.valor(QStringLiteral("LbPeriodo"), QStringLiteral("Caption")); c.isValid())
            f.LbPeriodo->setText(c.toString());
        for (auto [nome, edit] : {std::pair{"dtInicio", f.dtInicio}, std::pair{"dtFim", f.dtFim}})
            if (const QVariant d = preset.valor(QLatin1String(nome), QStringLiteral("Date")); d.isValid())
                edit->setText(d.toDate().toString(QStringLiteral("dd/MM/yyyy")));
        f.showModal();
    });
    // The store-credit customer registry of the menu: a CPF at a time.
    nvx::core::registraTela(QStringLiteral("TFrmCadCliCred"), [](const nvx::core::PresetTela&) {
        TFrmCadCliCred f;
        f.showModal();
    });
    nvx::core::registraTela(QStringLiteral("TFrmFichaFF"), [](const nvx::core::PresetTela&) {
        TFrmFichaFF f;
        f.showModal();
    });
    nvx::core::registraTela(QStringLiteral("TFrmCliforn"), [](const nvx::core::PresetTela& preset) {
        TFrmCliforn f;
        ajustaCliforn(f, preset);
        f.showModal();
    });
    // The customer picker: the chosen customer's code and name, and the delivery
    // address confirmed last (0 for none).
    nvx::core::registraEscolha(QStringLiteral("TFrmCliforn"), [](const nvx::core::PresetTela& preset, QWidget* parent) {
        TFrmCliforn f(parent);
        f.DefinirBotoes(preset.valor(QString(), QStringLiteral("AbIncluir")).toBool());
        ajustaCliforn(f, preset);
        f.showModal();
        if (!f.Selecionado)
            return QVariantMap();
        QVariantMap escolhido = codigoENome(nvx::core::DM->Clientes);
        escolhido.insert(QStringLiteral("vEntrega"), f.vEntrega);
        return escolhido;
    });
    // The authors of the author-rights contracts: the registry, and the picker with
    // insertion allowed answering the chosen author's CODIGO and NOME.
    nvx::core::registraTela(QStringLiteral("TFrmCadAut"), [](const nvx::core::PresetTela&) {
        TFrmCadAut f;
        f.showModal();
    });
    nvx::core::registraEscolha(QStringLiteral("TFrmCadAut"), [](const nvx::core::PresetTela&, QWidget* parent) {
        TFrmCadAut f(parent);
        f.DefinirBotoes(true);
        f.showModal();
        if (!f.Selecionado)
            return QVariantMap();
        return codigoENome(nvx::core::DM->Clientes);
    });
    nvx::core::registraTela(QStringLiteral("TFrmForn"), [](const nvx::core::PresetTela& preset) {
        TFrmForn f;
        ajustaForn(f, preset);
        f.showModal();
    });
    // The supplier picker: the chosen supplier's code and name. Its callers pass
    // whether adding is allowed as "AbIncluir" or as the argument of "DefinirBotoes()".
    nvx::core::registraEscolha(QStringLiteral("TFrmForn"), [](const nvx::core::PresetTela& preset, QWidget* parent) {
        TFrmForn f(parent);
        const QVariant inclui = preset.valor(QString(), QStringLiteral("DefinirBotoes()"));
        f.DefinirBotoes(inclui.isValid() ? inclui.toBool() : preset.valor(QString(), QStringLiteral("AbIncluir")).toBool());
        ajustaForn(f, preset);
        f.showModal();
        if (!f.Selecionado)
            return QVariantMap();
        return codigoENome(nvx::core::DM->Fornec);
    });
    nvx::core::registraTela(QStringLiteral("TFrmFilial"), [](const nvx::core::PresetTela& preset) {
        TFrmFilial f;
        f.SoAlterar = preset.valor(QString(), QStringLiteral("SoAlterar")).toBool();
        f.showModal();
    });
    // The branch picker: the chosen branch's code and name.
    nvx::core::registraEscolha(QStringLiteral("TFrmFilial"), [](const nvx::core::PresetTela& preset, QWidget* parent) {
        TFrmFilial f(parent);
        f.DefinirBotoes(preset.valor(QString(), QStringLiteral("AbIncluir")).toBool());
        f.SoAlterar = preset.valor(QString(), QStringLiteral("SoAlterar")).toBool();
        f.showModal();
        if (!f.Selecionado)
            return QVariantMap();
        return codigoENome(nvx::core::DM->Filial);
    });
    // The student of an order: the customer's students (preset "vCF"), the chosen one's NREG.
    nvx::core::registraEscolha(QStringLiteral("TFrmSelAlunos"), [](const nvx::core::PresetTela& preset, QWidget* parent) {
        nvx::db::Query& a = nvx::core::DM->Alunos;
        a.close();
        a.setCachedUpdates(false);
        a.setSql(QStringLiteral("select * from alunos where codigo=:c order by nome"));
        a.setParam(QStringLiteral("c"), preset.valor(QString(), QStringLiteral("vCF")).toString());
        a.open();
        TFrmSelAlunos f(parent);
        if (f.showModal() != nvx::ui::mrOk || a.isEmpty())
            return QVariantMap();
        return QVariantMap{{QStringLiteral("NREG"), a[QStringLiteral("NREG")].asInteger()}};
    });
    // The student list as a picker: the chosen student's name and number.
    nvx::core::registraEscolha(QStringLiteral("TFrmAlunos"), [](const nvx::core::PresetTela&, QWidget* parent) {
        TFrmAlunos f(parent);
        f.DefinirBotoes(false);
        f.showModal();
        if (!f.Selecionado)
            return QVariantMap();
        return QVariantMap{{QStringLiteral("NOME"), nvx::core::DM->Alunos[QStringLiteral("NOME")].asString()},
                           {QStringLiteral("NREG"), nvx::core::DM->Alunos[QStringLiteral("NREG")].asInteger()}};
    });
    // The fair-customer registry, and as a customer picker like the customer registry.
    nvx::core::registraTela(QStringLiteral("TFrmClifair"), [](const nvx::core::PresetTela& preset) {
        TFrmClifair f;
        f.SoAlterar = preset.valor(QString(), QStringLiteral("SoAlterar")).toBool();
        f.showModal();
    });
    nvx::core::registraEscolha(QStringLiteral("TFrmClifair"), [](const nvx::core::PresetTela& preset, QWidget* parent) {
        TFrmClifair f(parent);
        f.DefinirBotoes(preset.valor(QString(), QStringLiteral("AbIncluir")).toBool());
        f.SoAlterar = preset.valor(QString(), QStringLiteral("SoAlterar")).toBool();
        f.showModal();
        if (!f.Selecionado)
            return QVariantMap();
        return codigoENome(nvx::core::DM->Clientes);
    });
    nvx::core::registraEscolha(QStringLiteral("TFrmPaises"), [](const nvx::core::PresetTela&, QWidget* parent) {
        int codigo = 0;
        QString nome;
        if (!TFrmPaises::Escolhe(codigo, nome, parent))
            return QVariantMap();
        return QVariantMap{{QStringLiteral("CODIGO"), codigo}, {QStringLiteral("NOME"), nome}};
    });
    nvx::core::registraTela(QStringLiteral("TFrmCad"), [](const nvx::core::PresetTela& preset) {
        TFrmCad f;
        const QVariant caption = preset.valor(QString(), QStringLiteral("Caption"));
        if (caption.isValid())
            f.setWindowTitle(caption.toString());
        f.showModal();
    });
    nvx::core::registraEscolha(QStringLiteral("TFrmCad"), [](const nvx::core::PresetTela& preset, QWidget* parent) {
        QString codigo, nome;
        if (!TFrmCad::Escolhe(preset.valor(QString(), QStringLiteral("Caption")).toString(),
                              preset.valor(QString(), QStringLiteral("SQL")).toString(), codigo, nome, parent))
            return QVariantMap();
        return QVariantMap{{QStringLiteral("CODIGO"), codigo}, {QStringLiteral("NOME"), nome}};
    });
}

} // namespace nvx::parties
