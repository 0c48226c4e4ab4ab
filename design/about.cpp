/*
 * Builds the About texts from the publisher constants and from the titles of the three source
 * documents, using Chinese list numbering and punctuation.
 */
#include "about.h"

#include "sources.h"
#include "tavrelon_info.h"

namespace tavrelon::design {

std::string PublisherStatement()
{
    return std::string("本程序由") + TAVRELON_PUBLISHER + "（" + TAVRELON_PUBLISHER_WEB +
           "）发布，并由其提供技术支持。如您在使用本程序的过程中遇到问题，或有好的建议，"
           "欢迎发送电子邮件至 " +
           TAVRELON_SUPPORT_EMAIL + "。";
}

std::array<std::string, 3> BasisLines()
{
    // The last document ends the list.
    return {
        "1、" + std::string(CentralCityDocument.title) + "；",
        "2、" + std::string(OuterDistrictsDocument.title) + "；",
        "3、" + std::string(CorrectionDocument.title) + "。",
    };
}

} // namespace tavrelon::design
