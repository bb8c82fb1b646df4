/*
 * Fills and checks the state and city of a party's address. The city list is drawn from the data
 * module's shared Municipios query, which Bib::AchaMunicipio loads for a state, so the lookup has
 * to come before the list is filled. Opening a row resolves a missing city code and lists the
 * state's cities; saving checks state, city and documents, and only then writes the city name and
 * the cleaned document number back to the row.
 */
#include "parties/cidadesparte.h"
#include "core/bib/bib_estados.h"
#include "core/bib/bib_lookups.h"
#include "core/sistema/tdm.h"
#include "parties/documentosparte.h"
#include "platform/ui/ui.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

#include <QComboBox>

namespace nvx::parties {

QStringList EstadosParte()
{
    // In alphabetical order: "EX" after "ES".
    QStringList ufs{QString()};
    for (const char* uf : Bib::Estados) {
        ufs << QString::fromLatin1(uf);
        // The last entry is the state just added, so "EX" lands in order only if Bib::Estados is
        // itself alphabetical.
        if (ufs.last() == QLatin1String("ES"))
            ufs << QStringLiteral("EX");
    }
    return ufs;
}

bool EstadoCadastrado(QComboBox* estado)
{
    const QString uf = estado->currentText().trimmed();
    // None and "EX" are accepted before the query is reached, so TABICMS is read only for other
    // states.
    if (uf.isEmpty() || uf == QLatin1String("EX")
        || nvx::core::DM->connection().scalar(QStringLiteral("select count(*) from tabicms where codigo=?"), {uf}).toInt() > 0)
        return true;
    nvx::ui::showMessage(QStringLiteral("Estado não cadastrado"));
    estado->setFocus();
    return false;
}

void PreencheCidades(QComboBox* cidades, const QVariant& codmun)
{
    // Without the blocker, clearing and refilling would emit change signals that a handler could
    // take for a choice by the user.
    const QSignalBlocker bloqueio(cidades);
    cidades->clear();
    nvx::db::Query& m = nvx::core::DM->Municipios;
    if (m.active()) {
        const int nome = m.fieldByName(QStringLiteral("MUNICIPIO")).index();
        const int cod = m.fieldByName(QStringLiteral("CODMUN")).index();
        for (int r = 0; r < m.recordCount(); ++r)
            cidades->addItem(m.valueAt(r, nome).toString().trimmed(), m.valueAt(r, cod));
    }
    cidades->setCurrentIndex(codmun.isNull() ? -1 : cidades->findData(codmun.toInt()));
}

void MostraCidadeParte(db::DataSet& parte, QComboBox* cidades)
{
    nvx::db::Query& m = nvx::core::DM->Municipios;
    const QString uf = parte[QStringLiteral("ESTADO")].asString().trimmed();
    const QString cidade = parte[QStringLiteral("CIDADE")].asString().trimmed();
    if (uf.isEmpty() || uf == QLatin1String("EX")) {
        // With Municipios closed, PreencheCidades finds it inactive and leaves the list empty.
        m.close();
        PreencheCidades(cidades, QVariant());
        return;
    }
    const QVariant codmun = parte[QStringLiteral("CODMUN")].value();
    bool procura = false;
    if ((codmun.isNull() || codmun.toInt() == 0) && !cidade.isEmpty()) {
        if (!Bib::AchaMunicipio(uf, cidade)) {
            nvx::ui::showMessage(cidade + QStringLiteral(" não foi encontrada na tabela de cidades. Selecione o registro "
                                                         "correspondente"),
                                 QStringLiteral("Atenção!"));
            // The focus waits until the list has been refilled below.
            procura = true;
        } else if (parte.editing()) {
            // A row that is only being viewed is not written to.
            parte[QStringLiteral("CIDADE")] = m[QStringLiteral("MUNICIPIO")].value();
            parte[QStringLiteral("CODMUN")] = m[QStringLiteral("CODMUN")].value();
        }
    }
    // All the state's cities, so that another one can be chosen.
    Bib::AchaMunicipio(uf, QString());
    // CODMUN is read again because the lookup above may just have set it; the earlier copy would
    // still be empty or 0.
    PreencheCidades(cidades, parte[QStringLiteral("CODMUN")].value());
    if (procura)
        cidades->setFocus();
}

bool ChecaEnderecoDocumentos(db::DataSet& parte, const QString& fj, const QString& semEstado, QComboBox* cidades)
{
    const QString aviso = QStringLiteral("Atenção!");
    const QString uf = parte[QStringLiteral("ESTADO")].asString().trimmed();
    if (uf.isEmpty()) {
        nvx::ui::warning(semEstado, aviso);
        return false;
    }
    const bool exterior = uf == QLatin1String("EX");
    if (!exterior && parte[QStringLiteral("CODMUN")].asInteger() == 0) {
        nvx::ui::warning(QStringLiteral("O campo CIDADE não está preenchido!"), aviso);
        return false;
    }
    // The check works on this local copy, so a refusal leaves the row's CGC as typed.
    QString cgc = parte[QStringLiteral("CGC")].asString().trimmed();
    if (!ValidaDocumentosParte(fj, cgc, uf, parte[QStringLiteral("INSCR")].asString().trimmed()))
        return false;
    // With no item chosen, the CIDADE already in the row is kept.
    if (!exterior && cidades->currentIndex() >= 0)
        parte[QStringLiteral("CIDADE")] = cidades->currentText();
    parte[QStringLiteral("CGC")] = cgc;
    return true;
}

} // namespace nvx::parties
