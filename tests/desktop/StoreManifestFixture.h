// A package manifest as a Store app ships it (about 6 KB of UTF-8): namespaces, identity,
// Chinese texts, two applications with visual elements, tiles and extensions, capabilities.
#pragma once

#include <string_view>

// Holds one complete XML document as a compile-time string view over static storage, so using it
// needs no file and no allocation. The raw literal keeps the quotes and the backslashes of paths
// such as Assets\StoreLogo.png as written, but a closing parenthesis followed by a double quote
// inside the text would end it early. The XML declaration must stay directly after the opening
// parenthesis, since XML allows nothing before it, not even a line break. The two applications
// differ on purpose-relevant points: Notes gives its display name as literal text, Calendar as an
// ms-resource reference, and the package description contains an escaped ampersand.
inline constexpr std::string_view kStoreManifest = R"(<?xml version="1.0" encoding="utf-8"?>
<Package xmlns="http://schemas.microsoft.com/appx/manifest/foundation/windows10"
         xmlns:mp="http://schemas.microsoft.com/appx/2014/phone/manifest"
         xmlns:uap="http://schemas.microsoft.com/appx/manifest/uap/windows10"
         xmlns:uap3="http://schemas.microsoft.com/appx/manifest/uap/windows10/3"
         xmlns:uap5="http://schemas.microsoft.com/appx/manifest/uap/windows10/5"
         xmlns:desktop="http://schemas.microsoft.com/appx/manifest/desktop/windows10"
         xmlns:rescap="http://schemas.microsoft.com/appx/manifest/foundation/windows10/restrictedcapabilities"
         IgnorableNamespaces="uap uap3 uap5 mp desktop rescap">
  <Identity Name="Contoso.NotesAndCalendar" Publisher="CN=Contoso Software, O=Contoso, L=Beijing, C=CN"
            Version="12.2311.4.0" ProcessorArchitecture="x86" />
  <mp:PhoneIdentity PhoneProductId="3a8e4c1f-6b2d-4c9e-9f1a-2d7c5e8b0a41" PhonePublisherId="00000000-0000-0000-0000-000000000000" />
  <Properties>
    <DisplayName>笔记与日历</DisplayName>
    <PublisherDisplayName>Contoso 软件有限公司</PublisherDisplayName>
    <Logo>Assets\StoreLogo.png</Logo>
    <Description>记录笔记、安排日程 &amp; 提醒事项</Description>
  </Properties>
  <Dependencies>
    <TargetDeviceFamily Name="Windows.Universal" MinVersion="10.0.17763.0" MaxVersionTested="10.0.22621.0" />
    <PackageDependency Name="Microsoft.VCLibs.140.00" MinVersion="14.0.30704.0"
                       Publisher="CN=Microsoft Corporation, O=Microsoft Corporation, L=Redmond, S=Washington, C=US" />
    <PackageDependency Name="Microsoft.UI.Xaml.2.8" MinVersion="8.2306.22001.0"
                       Publisher="CN=Microsoft Corporation, O=Microsoft Corporation, L=Redmond, S=Washington, C=US" />
  </Dependencies>
  <Resources>
    <Resource Language="ZH-CN" />
    <Resource Language="EN-US" />
    <Resource uap:Scale="100" />
    <Resource uap:Scale="125" />
    <Resource uap:Scale="150" />
    <Resource uap:Scale="200" />
    <Resource uap:Scale="400" />
  </Resources>
  <Applications>
    <Application Id="Notes" Executable="Notes.exe" EntryPoint="Contoso.Notes.App">
      <uap:VisualElements DisplayName="笔记" Description="记录与整理笔记"
                          BackgroundColor="transparent" Square150x150Logo="Assets\NotesMedTile.png"
                          Square44x44Logo="Assets\NotesAppList.png">
        <uap:DefaultTile Wide310x150Logo="Assets\NotesWideTile.png" Square310x310Logo="Assets\NotesLargeTile.png"
                         Square71x71Logo="Assets\NotesSmallTile.png" ShortName="笔记">
          <uap:ShowNameOnTiles>
            <uap:ShowOn Tile="square150x150Logo" />
            <uap:ShowOn Tile="wide310x150Logo" />
            <uap:ShowOn Tile="square310x310Logo" />
          </uap:ShowNameOnTiles>
        </uap:DefaultTile>
        <uap:SplashScreen Image="Assets\NotesSplashScreen.png" BackgroundColor="#1F6FD0" />
        <uap:InitialRotationPreference>
          <uap:Rotation Preference="portrait" />
          <uap:Rotation Preference="landscape" />
        </uap:InitialRotationPreference>
      </uap:VisualElements>
      <Extensions>
        <uap:Extension Category="windows.protocol">
          <uap:Protocol Name="contoso-notes">
            <uap:DisplayName>笔记链接</uap:DisplayName>
          </uap:Protocol>
        </uap:Extension>
        <uap:Extension Category="windows.fileTypeAssociation">
          <uap:FileTypeAssociation Name="notes">
            <uap:DisplayName>笔记文件</uap:DisplayName>
            <uap:Logo>Assets\NotesFile.png</uap:Logo>
            <uap:SupportedFileTypes>
              <uap:FileType ContentType="text/plain">.note</uap:FileType>
              <uap:FileType ContentType="text/markdown">.md</uap:FileType>
            </uap:SupportedFileTypes>
          </uap:FileTypeAssociation>
        </uap:Extension>
        <uap3:Extension Category="windows.appExecutionAlias" Executable="Notes.exe" EntryPoint="Windows.FullTrustApplication">
          <uap3:AppExecutionAlias>
            <desktop:ExecutionAlias Alias="contoso-notes.exe" />
          </uap3:AppExecutionAlias>
        </uap3:Extension>
        <uap5:Extension Category="windows.startupTask" Executable="Notes.exe" EntryPoint="Windows.FullTrustApplication">
          <uap5:StartupTask TaskId="NotesStartup" Enabled="false" DisplayName="笔记后台提醒" />
        </uap5:Extension>
      </Extensions>
    </Application>
    <Application Id="Calendar" Executable="Calendar.exe" EntryPoint="Contoso.Calendar.App">
      <uap:VisualElements DisplayName="ms-resource:CalendarAppName" Description="ms-resource:CalendarAppDescription"
                          BackgroundColor="transparent" Square150x150Logo="Assets\CalendarMedTile.png"
                          Square44x44Logo="Assets\CalendarAppList.png">
        <uap:DefaultTile Wide310x150Logo="Assets\CalendarWideTile.png" Square310x310Logo="Assets\CalendarLargeTile.png"
                         Square71x71Logo="Assets\CalendarSmallTile.png" ShortName="日历">
          <uap:ShowNameOnTiles>
            <uap:ShowOn Tile="square150x150Logo" />
            <uap:ShowOn Tile="wide310x150Logo" />
          </uap:ShowNameOnTiles>
        </uap:DefaultTile>
        <uap:SplashScreen Image="Assets\CalendarSplashScreen.png" BackgroundColor="#C2302A" />
        <uap:LockScreen Notification="badgeAndTileText" BadgeLogo="Assets\CalendarBadge.png" />
      </uap:VisualElements>
      <Extensions>
        <uap:Extension Category="windows.protocol">
          <uap:Protocol Name="contoso-calendar">
            <uap:DisplayName>日历链接</uap:DisplayName>
          </uap:Protocol>
        </uap:Extension>
        <uap:Extension Category="windows.fileTypeAssociation">
          <uap:FileTypeAssociation Name="ics">
            <uap:DisplayName>日历事件</uap:DisplayName>
            <uap:SupportedFileTypes>
              <uap:FileType ContentType="text/calendar">.ics</uap:FileType>
              <uap:FileType ContentType="text/calendar">.vcs</uap:FileType>
            </uap:SupportedFileTypes>
          </uap:FileTypeAssociation>
        </uap:Extension>
        <uap:Extension Category="windows.appService">
          <uap:AppService Name="com.contoso.calendar.sync" />
        </uap:Extension>
      </Extensions>
    </Application>
  </Applications>
  <Capabilities>
    <Capability Name="internetClient" />
    <Capability Name="privateNetworkClientServer" />
    <uap:Capability Name="appointments" />
    <uap:Capability Name="contacts" />
    <uap3:Capability Name="userNotificationListener" />
    <rescap:Capability Name="runFullTrust" />
    <rescap:Capability Name="confirmAppClose" />
    <DeviceCapability Name="location" />
    <DeviceCapability Name="microphone" />
  </Capabilities>
</Package>
)";
