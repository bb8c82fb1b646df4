/*
 * Works out the folders and the services file a component uses, and composes storage folders level
 * by level. The getters fall back to the program folder when a setting is empty. GetPath starts
 * from a base folder, adds the levels in the order held in OrdenacaoPath and creates the result on
 * disk. That order is filled from the switches once and then kept, so the switches should be set
 * before the first call.
 */
#include "fiscal/nfe_services/tarquivosconf.h"

#include "fiscal/nfe_services/tconfiguracoes.h"
#include "fiscal/nfe_services/tnvdfe.h"
#include "platform/base/programfolder.h"

#include <QDir>

namespace nvx::nfe {

namespace {

QString PastaOuPadrao(const QString& valor, const char* padrao)
{
    // A value made only of blanks counts as empty, and the blanks around a given one are removed.
    const QString pasta = valor.trimmed().isEmpty() ? programFolder() + QLatin1String(padrao) : valor.trimmed();
    return withTrailingSlash(pasta);
}

QString DigitosConfiguracao(const QString& texto)
{
    QString d;
    for (const QChar c : texto) {
        if (c.isDigit())
            d.append(c);
    }
    return d;
}

// Joins one level with exactly one "/" between. An empty folder gets no slash, which would turn a
// relative path into one from the root.
void Acrescentar(QString& pasta, const QString& nivel)
{
    pasta = pasta.trimmed();
    if (!pasta.isEmpty() && !pasta.endsWith(u'/'))
        pasta.append(u'/');
    pasta.append(nivel);
}

} // namespace

QString TArquivosConf::PathSalvar() const
{
    return PastaOuPadrao(pathSalvar_, "Docs");
}

QString TArquivosConf::PathSchemas() const
{
    return PastaOuPadrao(pathSchemas_, "Schemas");
}

// A name that was set is returned as it is. The default asks the web service settings for the
// resource name, so it follows a change made there.
QString TArquivosConf::IniServicos() const
{
    if (!iniServicos_.isEmpty())
        return iniServicos_;
    return programFolder() + configuracoes_->WebServices().ResourceName + QStringLiteral(".ini");
}

QString TArquivosConf::GetPath(const QString& APath, const QString& ALiteral, const QString& CNPJ, const QString& IE,
                               const QDateTime& Data, const QString& ModeloDescr)
{
    QString pasta = APath.isEmpty() ? PathSalvar() : APath;
    // An order set by the caller, or left by an earlier call, is kept; only an empty one is
    // filled, with CNPJ first and the literal last.
    if (OrdenacaoPath.isEmpty()) {
        if (SepararPorCNPJ)
            OrdenacaoPath.append(opCNPJ);
        if (SepararPorIE)
            OrdenacaoPath.append(opIE);
        if (SepararPorModelo)
            OrdenacaoPath.append(opModelo);
        if (SepararPorAno || SepararPorMes || SepararPorDia)
            OrdenacaoPath.append(opData);
        if (AdicionarLiteral)
            OrdenacaoPath.append(opLiteral);
    }
    TNvDFe* componente = configuracoes_->Owner();
    for (const TTagOrdenacaoPath nivel : OrdenacaoPath) {
        switch (nivel) {
        case opCNPJ:
            // Only digits go into the folder name, so "12.345/6" becomes "123456" and its "/"
            // can't open a further level. Without digits the level is left out.
            if (const QString c = DigitosConfiguracao(CNPJ); !c.isEmpty())
                Acrescentar(pasta, c);
            break;
        case opIE:
            if (const QString c = DigitosConfiguracao(IE); !c.isEmpty())
                Acrescentar(pasta, c);
            break;
        case opModelo:
            // The component's model name is used only when no description was given and there is a
            // component to ask.
            Acrescentar(pasta, !ModeloDescr.isEmpty() || !componente ? ModeloDescr : componente->GetNomeModeloDFe());
            break;
        case opData: {
            // An invalid date, such as a default QDateTime, stands for today.
            const QDate dia = (Data.isValid() ? Data : QDateTime::currentDateTime()).date();
            const QString ano = QString::number(dia.year()).rightJustified(4, u'0');
            const QString mes = QString::number(dia.month()).rightJustified(2, u'0');
            if (SepararPorAno)
                Acrescentar(pasta, ano);
            if (SepararPorMes) {
                // With a year level above, March 2024 is "2024/03"; without it the year joins the
                // month, "202403", so that months of different years don't mix. The day level
                // exists only under the month.
                Acrescentar(pasta, SepararPorAno ? mes : ano + mes);
                if (SepararPorDia)
                    Acrescentar(pasta, QString::number(dia.day()).rightJustified(2, u'0'));
            }
            break;
        }
        case opLiteral:
            // A base folder that already ends with the literal doesn't get it twice: "Docs/NFe"
            // stays as it is for "NFe".
            if (!ALiteral.isEmpty() && !pasta.endsWith(ALiteral))
                Acrescentar(pasta, ALiteral);
            break;
        case opNenhum:
            break;
        }
    }
    // Creates all missing levels; the path is returned whether or not that succeeds.
    QDir().mkpath(pasta);
    return pasta;
}

} // namespace nvx::nfe
