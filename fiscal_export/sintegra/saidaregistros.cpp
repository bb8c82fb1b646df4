#include "fiscal_export/sintegra/saidaregistros.h"
#include "fiscal_export/sintegra/registrofixo.h"
#include "platform/base/windows1252.h"

#include <QIODevice>
#include <QTextStream>

namespace nvx::fiscal_export::sintegra {

SaidaRegistros::SaidaRegistros(QTextStream& arquivo) : dispositivo_(arquivo.device())
{
    // Nothing goes through the stream's own text buffer: the bytes are the code page's.
    arquivo.flush();
}

void SaidaRegistros::escreve(const QString& linha)
{
    QByteArray bytes = toWindows1252(linha);
    bytes += "\r\n";
    if (!dispositivo_ || dispositivo_->write(bytes) != bytes.size())
        throw RecusaSintegra(QStringLiteral("Ocorreu um erro na gravação do arquivo. Verifique."));
    bytes_ += bytes.size();
}

void SaidaRegistros::trocaPara(QIODevice* dispositivo)
{
    dispositivo_ = dispositivo;
    bytes_ = 0;
}

} // namespace nvx::fiscal_export::sintegra
