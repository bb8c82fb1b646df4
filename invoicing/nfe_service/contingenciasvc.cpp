/*
 * Picks SVC-AN for a state found in an embedded list and SVC-RS for one that is not.
 */
#include "invoicing/nfe_service/contingenciasvc.h"

#include <QFile>
#include <QSet>
#include <QStringList>

#include <stdexcept>

namespace nvx::invoicing {

namespace {

QSet<QString> LeEstados()
{
    QSet<QString> estados;
    QFile arquivo(QStringLiteral(":/invoicing/svc_an.txt"));
    if (!arquivo.open(QIODevice::ReadOnly))
        throw std::runtime_error("tabela de estados do SVC-AN ausente");
    const QStringList linhas = QString::fromUtf8(arquivo.readAll()).split(u'\n');
    for (const QString& linha : linhas) {
        const QString uf = linha.trimmed().toUpper();
        if (!uf.isEmpty() && !uf.startsWith(u'#'))
            estados.insert(uf);
    }
    return estados;
}

} // namespace

nfe::TdfTipoEmissao FormaContingenciaSVC(const QString& uf)
{
    // The list is read on the first call and kept while the program runs; a failed read throws and
    // is tried again on the next call.
    static const QSet<QString> svcAN = LeEstados();
    return svcAN.contains(uf.trimmed().toUpper()) ? nfe::teSVCAN : nfe::teSVCRS;
}

} // namespace nvx::invoicing
