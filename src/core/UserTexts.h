#pragma once
#include <string_view>

namespace core {

// User-visible texts, as keys of the string table (platform::localized shows
// the key itself when the table has no entry).
namespace texts {
inline constexpr const char* kMinutesBefore = "Minutes before";
inline constexpr const char* kSecondsBefore = "Seconds before";
inline constexpr const char* kByte = "Byte";
inline constexpr const char* kInvalidAccountFolder = "The account name cannot be used as a folder name";
inline constexpr const char* kCannotCreateAccountFolder = "The account folder could not be created";

// Connection notices in the status bar.
inline constexpr const char* kRetryToLogin = "Retry to login...";
inline constexpr const char* kLoginSuccessfully = "Login successfully";
inline constexpr const char* kNoInternetConnection = "No Internet connection";
inline constexpr const char* kWrongConnection = "Wrong connection";
inline constexpr const char* kServerDisconnected = "Server disconnected";
// Alerts of the application delegate.
inline constexpr const char* kPleaseCheckTheNetwork = "Please check the network";
inline constexpr const char* kConfirm = "Confirm";
inline constexpr const char* kPrompt = "Prompt";
inline constexpr const char* kKickedOff = "Your account has been used on other devices,and you\u2019ve been kicked off";
// A login hand-off for another account while one is signed in: %1 the
// signed-in account, %2 the hand-off's.
inline constexpr const char* kHandOffWhileSignedIn = "Signed in as %1; log out first to sign in as %2";
// A login hand-off naming another server than the remembered one, asked
// before anything connects: %1 the hand-off's server, %2 the remembered one.
inline constexpr const char* kHandOffToAnotherServer =
    "A login link asks to log in to the server %1 instead of %2; log in there?";
// The download-complete notice: "%@[%@]%@" of these two and the file name.
inline constexpr const char* kAttachment = "Attachment";
inline constexpr const char* kDownloadedSuccessfully = "Downloaded successfully";
// The login screen's notices.
inline constexpr const char* kLogining = "Logining";
inline constexpr const char* kLoginTimeout = "Login timeout, please check your network and retry";
inline constexpr const char* kFailedToConnectToServer = "Failed to connect to the server";
// The login screen's fields, switches, buttons and alerts.
inline constexpr const char* kAccount = "Account";
inline constexpr const char* kPassword = "Password";
inline constexpr const char* kRememberPassword = "Remember Password";
inline constexpr const char* kAutomaticLogin = "Automatic Login";
inline constexpr const char* kLogin = "Login";
inline constexpr const char* kServiceSetting = "Service Setting";
inline constexpr const char* kAccountIsEmpty = "The account is empty";
inline constexpr const char* kPleaseEnterTheAccount = "Please enter the account";
inline constexpr const char* kWrongServerAddress = "Wrong server address";
inline constexpr const char* kPleaseInputACorrectServerAddress = "Please input a correct server address or domain name";
inline constexpr const char* kWrongServerPort = "Wrong server port";
inline constexpr const char* kPleaseEnterACorrectServerPort = "Please enter a correct server port";
// The server settings screen and dialog.
inline constexpr const char* kIPLabel = "IP:";
inline constexpr const char* kPortLabel = "Port:";
inline constexpr const char* kSaveSetting = "SaveSetting";
inline constexpr const char* kCancle = "Cancle";
inline constexpr const char* kIPAndPortEmpty = "IP is empty,Port is empty";
inline constexpr const char* kIPEmpty = "IP is empty";
inline constexpr const char* kPortEmpty = "Port is empty";
// The product's name and the version the screens show: "V 4.1.17" on the
// login screens, "Version: 4.1.17" in About (each a key as a whole).
inline constexpr const char* kProductName = "KorvexIM";
inline constexpr const char* kLoginVersion = "V 4.1.17";
inline constexpr const char* kAboutVersion = "Version: 4.1.17";
// The progress notice while a logout runs.
inline constexpr const char* kQuiting = "Quiting";
// Logins that fail on the client's side (see LoginErrorCodes.h).
inline constexpr const char* kUnreadableLoginReply = "The server's login reply could not be read";
inline constexpr const char* kAccountDatabaseUnavailable = "The account's database could not be opened";
inline constexpr const char* kPasswordNotUsable = "The password cannot be sent";
// A refusal whose code the table has no sentence for: the sentence with the
// code in place of "%@".
inline constexpr const char* kLoginRefusedWithCode = "The login failed (error %@)";

// The reason shown when a downloaded document could not be written, and
// when the document server sent nothing of it for a minute.
inline constexpr const char* kDocumentNotSaved = "The document could not be saved";
inline constexpr const char* kDocumentServerSilent = "The document server did not answer";
// The reason shown when a document would leave the disk nearly full.
inline constexpr const char* kDocumentNoSpace = "There is not enough free space for the document";
// The reason shown when more bytes followed a document than its size.
inline constexpr const char* kDocumentLongerThanAnnounced = "The document server sent more than the document's size";

// The local notification of a received message or announcement.
inline constexpr const char* kReceivedANewMessage = "Received a new message";
// The picture viewer's save notice.
inline constexpr const char* kImagePrompt = "提示";
inline constexpr const char* kSaveImageFailed = "保存图片失败";
inline constexpr const char* kSaveImageSucceeded = "保存图片成功";
inline constexpr const char* kImageConfirm = "确定";
// The picture viewer's controls for a mouse: close, and save the picture shown.
inline constexpr const char* kCloseViewer = "Close";
// The conversation list: its title, the announcements row and the summaries
// of messages that are not text (the search placeholder and the presence
// words are the contacts tab's below).
inline constexpr const char* kRecentContacts = "Recent Contacts";
inline constexpr const char* kNotices = "Notices";
inline constexpr const char* kImage = "Image";
inline constexpr const char* kRecord = "Record";
inline constexpr const char* kAnnex = "Annex";
// Bar-button titles drawn as icons instead.
inline constexpr const char* kEdit = "编辑";
inline constexpr const char* kClear = "清空";
// The main screen: the tabs' captions (read out for their picture-only
// buttons) and the slide menu's rows.
inline constexpr const char* kTabMessages = "Messages";
inline constexpr const char* kTabContacts = "Contacts";
inline constexpr const char* kTabDocuments = "Documents";
inline constexpr const char* kTabSettings = "Settings";
// The slide menu's rows and the contacts tab's page buttons.
inline constexpr const char* kEnterprise = "Enterprise";
inline constexpr const char* kGroup = "Group";
inline constexpr const char* kPersonal = "Personal";
// Captions of picture-only bar buttons and the settings tab's logout.
inline constexpr const char* kBack = "Back";
inline constexpr const char* kMenu = "Menu";
inline constexpr const char* kLogout = "Logout";
// The personal roster view and its first category.
inline constexpr const char* kMyContacts = "My contacts";
// The expression board: the face tab's title, the delete keys, the send
// key's image name (a key of the string table) and the captions of the
// picture-only send key and sticker tab.
inline constexpr const char* kDefault = "Default";
inline constexpr const char* kDelete = "Delete";
inline constexpr const char* kSendName = "send_name";
inline constexpr const char* kSend = "Send";
inline constexpr const char* kStickers = "Stickers";
// The message rows: their long-press menu's item and the captions of their
// picture-only parts.
inline constexpr const char* kCopy = "Copy";
inline constexpr const char* kAvatar = "Avatar";
inline constexpr const char* kMessageFailed = "Failed";
inline constexpr const char* kNotSentSendAgain = "Not sent, send again";
// A received picture or voice clip whose download failed: its failure mark
// asks for it again; a download asked for that fails says so, with why.
inline constexpr const char* kNotDownloadedDownloadAgain = "Not downloaded, download again";
inline constexpr const char* kPictureNotDownloaded = "The picture could not be downloaded";
inline constexpr const char* kVoiceClipNotDownloaded = "The voice message could not be downloaded";
inline constexpr const char* kFileServerRefusedCode = "the file server answered with error %@";
inline constexpr const char* kNoFileServerConnection = "there is no connection to the file server";
inline constexpr const char* kPictureMessage = "Picture";
inline constexpr const char* kVoiceMessage = "Voice message";
// Under a text too long for its row, and the title of the whole text; the
// scroll bar of the whole text.
inline constexpr const char* kReadWholeText = "Read the whole text";
inline constexpr const char* kPlaceInTheText = "Place in the text";
// The contacts tab: its titles, the group page's first row, the state words
// of person rows and its notices.
inline constexpr const char* kSearch = "Search";
inline constexpr const char* kBusinessContacts = "Business contacts";
inline constexpr const char* kPersonalContacts = "Personal contacts";
inline constexpr const char* kClickToCreateGroup = "Click on the create a group";
inline constexpr const char* kOnline = "Online";
inline constexpr const char* kOffline = "Offline";
inline constexpr const char* kCannotChatWithYourself = "You can\u2019t chat with yourself";
inline constexpr const char* kNoUsers = "No users";
// What a screen reader says of a picker's row that cannot be picked (the
// group's members, the own account, the person the new group starts with).
inline constexpr const char* kAlreadyInGroup = "Already in the group";
// What a screen reader says of the own row of a group's removal or transfer
// list, which cannot be picked.
inline constexpr const char* kThisIsYou = "This is you";
// A person whose details have brought no user ID yet cannot be added to the
// personal contacts or to a group.
inline constexpr const char* kPersonWithoutUserID = "No user ID, cannot be added";
// Names the people left out of an addition (no user ID yet) in place of "%@".
inline constexpr const char* kNotAddedWithoutUserID = "Not added (no user ID yet): %@";
// The chat history viewer, its page bar and the picture browser.
inline constexpr const char* kChatRecord = "Chat record";
inline constexpr const char* kSearchPlaceholder = "搜索";
inline constexpr const char* kFirstPage = "First page";
inline constexpr const char* kPreviousPage = "Previous page";
inline constexpr const char* kNextPage = "Next page";
inline constexpr const char* kLastPage = "Last page";
inline constexpr const char* kReviewImages = "Review images";
inline constexpr const char* kSave = "Save";
// The group member screens and the text message to the members.
inline constexpr const char* kGroupMembers = "Group members";
inline constexpr const char* kLoading = "Loading...";
inline constexpr const char* kNoContact = "No Contact";
inline constexpr const char* kNoTextMessages = "The Device does not support SMS function";
inline constexpr const char* kTextMessageFailed = "SMS send failed";
inline constexpr const char* kTextMessage = "Text message";
// The group screens: creation, settings with dissolving, and the transfer.
inline constexpr const char* kCreateGroup = "Create Group";
// The server refused the new group, or the request never left.
inline constexpr const char* kGroupNotCreated = "Failed to create the group";
inline constexpr const char* kEnterGroupName = "Please enter the group name";
inline constexpr const char* kNext = "NEXT";
inline constexpr const char* kNoRightToCreateGroup = "没有权限创建群";
inline constexpr const char* kGroupNameTooLong = "Group name must not exceed 18 characters";
inline constexpr const char* kGroupSettings = "Group settings";
inline constexpr const char* kCheckGroupShareFiles = "Check Group share files";
inline constexpr const char* kCheckGroupMembers = "Check Group Members";
inline constexpr const char* kAddGroupMembers = "Add Group Members";
inline constexpr const char* kDeleteGroupMembers = "Delete Group Members";
inline constexpr const char* kTransferGroup = "Transfer Group";
inline constexpr const char* kDissolutionGroup = "Dissolution Group";
inline constexpr const char* kConfirmDissolution = "To determine the dissolution of the Group";
// The contact details screen (its field titles are the work information's).
inline constexpr const char* kContactDetails = "Contact details";
inline constexpr const char* kChekMessage = "Chek message";
inline constexpr const char* kSendMessage = "Send message";
inline constexpr const char* kContact = "Contact";
inline constexpr const char* kCall = "Call";
inline constexpr const char* kSendSMS = "Send SMS";
// Calling and texting copy the number instead, and say so.
inline constexpr const char* kNumberCopied = "Number copied";
inline constexpr const char* kPersonalContact = "Personal contact";

// The media manager's alerts.
inline constexpr const char* kMicrophoneWrong = "Microphone wrong";
inline constexpr const char* kCantCaptureTheVoice = "Can't capture the voice";
inline constexpr const char* kOK = "OK";
inline constexpr const char* kVoiceInputError = "语音输入错误";
inline constexpr const char* kVoiceInputUnavailable = "语音输入当前不可用";
inline constexpr const char* kAlert = "Alert";
inline constexpr const char* kPlayError = "播放错误";
inline constexpr const char* kUnsupportedFormat = "不支持该格式";
// A recording or a clip's playback that failed (the cause follows in brackets).
inline constexpr const char* kRecordingFailed = "The recording failed";
inline constexpr const char* kPlaybackFailed = "The voice message could not be played";
// The voice recording overlay's tip line.
inline constexpr const char* kMovedToHereToCancel = "Moved to here to cancel";
inline constexpr const char* kLoosenToCancel = "Loosen to cancel";
inline constexpr const char* kRecordingTimeTooShort = "Recording time is too short";
inline constexpr const char* kLongestRecordingTime = "The longest recording time is 60 seconds";
inline constexpr const char* kMessageSendingCanceled = "Message sending canceled";
// The short video screen (and the chat's camera items without a camera).
inline constexpr const char* kSaveAndSend = "保存并发送";
inline constexpr const char* kNoCamera = "No camera found";
inline constexpr const char* kCameraNotStarted = "The camera could not be started";
inline constexpr const char* kVideoNotRecorded = "The video could not be recorded";
inline constexpr const char* kVideoEndedUnstopped = "The recording stopped by itself and was not sent";
inline constexpr const char* kVideoSizeLimitReached = "The video reached its largest size and was sent";
// The person centre: its rows, the avatar's action sheets and the notices
// of an avatar replacement.
inline constexpr const char* kModifySignature = "Modify signature";
inline constexpr const char* kChangePassword = "Change password";
inline constexpr const char* kModifyPersonalInformation = "Modify Personal Information";
inline constexpr const char* kDownloadedFilesRow = "Test";
inline constexpr const char* kAboutKorvex = "About Korvex";
inline constexpr const char* kReplacePhoto = "Replace Photo";
inline constexpr const char* kViewBigPhoto = "View big Photo";
inline constexpr const char* kTakePhoto = "Take Photo";
inline constexpr const char* kChooseFromPhoto = "Choose from Photo";
inline constexpr const char* kAvatarNeedsConnection = "The picture can be replaced only while online";
inline constexpr const char* kAvatarNotReplaced = "The picture could not be replaced";
inline constexpr const char* kPictureUnreadable = "The picture could not be read";
// A picked picture larger than a decode may take (the avatar's, or a photo sent in a chat).
inline constexpr const char* kPictureTooLarge = "The picture is too large";
// The message alert and display settings; the display rows are fixed texts.
inline constexpr const char* kSettingsTitle = "设置";
inline constexpr const char* kVoicePrompt = "Voice prompt";
inline constexpr const char* kVibratingAlert = "Vibrating alert";
inline constexpr const char* kEarphoneMode = "Earphone mode";
inline constexpr const char* kMessageAlertSettings = "Message alert Settings";
inline constexpr const char* kDisplaySettings = "Display Settings";
inline constexpr const char* kDepartmentsFirst = "部门在前，人员在后";
inline constexpr const char* kDepartmentsFirstDetail = "设置后组织架构排序部门在前，人在后";
inline constexpr const char* kSettingNotSaved = "The setting could not be saved";
// About: its title and the maker's copyright line.
inline constexpr const char* kAbout = "About";
inline constexpr const char* kCopyright = "Copyright \u00a9 Korvex Software. All rights reserved.";
// The profile editors (signature, group name, password, personal and work
// information).
inline constexpr const char* kRenameGroup = "Rename Group";
inline constexpr const char* kHideKeyboard = "Hide keyboard";
inline constexpr const char* kNoMoreThan100Words = "No more than 100 words";
inline constexpr const char* kNoMoreThan18Words = "No more than 18 words";
inline constexpr const char* kRemainingWords = "Remaining words";
inline constexpr const char* kNoEmojiInSignature = "ModifySign does not support input expressions";
inline constexpr const char* kNoSeparatorInValue = "The characters ; and = cannot be used here";
inline constexpr const char* kGroupNameEmpty = "Group name cannot be empty";
inline constexpr const char* kGroupNameNotSaved = "Group name not saved, whether to return";
inline constexpr const char* kIsBeingModified = "Is being modified";
inline constexpr const char* kModifiedSuccessfully = "Modified successfully";
inline constexpr const char* kModificationFailed = "Modification failed, please try again";
inline constexpr const char* kOriginalPassword = "Original password";
inline constexpr const char* kNewPassword = "New password";
inline constexpr const char* kConfirmPassword = "Confirm password";
inline constexpr const char* kEnterOriginalPassword = "Please enter the original password";
inline constexpr const char* kPasswordsDiffer = "The two passwords should be same";
inline constexpr const char* kOriginalPasswordWrong = "The original password is wrong";
inline constexpr const char* kPasswordChangeDisabledAd = "modify_password_disabled_ad";
inline constexpr const char* kPasswordChangeDisabledLimit = "modify_password_disabled_limit";
inline constexpr const char* kPersonalAccount = "Account";
inline constexpr const char* kName = "Name";
inline constexpr const char* kSex = "Sex";
inline constexpr const char* kBirthday = "Birthday";
inline constexpr const char* kMoreInformation = "More Information";
inline constexpr const char* kSexInformationModify = "Sex Information Modify";
inline constexpr const char* kMan = "Man";
inline constexpr const char* kWoman = "Woman";
inline constexpr const char* kMale = "男";
inline constexpr const char* kFemale = "女";
inline constexpr const char* kSexNotGiven = "--";
inline constexpr const char* kWorkInformation = "Work Information";
inline constexpr const char* kDepartment = "Department";
inline constexpr const char* kPosition = "Position";
inline constexpr const char* kTel = "Tel";
inline constexpr const char* kMobilePhone = "Mobile phone";
inline constexpr const char* kEmail = "Email";
inline constexpr const char* kDigitsPrompt = "提示";
inline constexpr const char* kPhoneDigitsOnly = "手机或电话请输入数字";
inline constexpr const char* kDigitsCancel = "取消";
// The document browser and the document details screen.
inline constexpr const char* kDocument = "Document";
inline constexpr const char* kPublicDocument = "Public Document";
inline constexpr const char* kPersonalDocuments = "Personal Documents";
inline constexpr const char* kRequestFailed = "Request failed";
inline constexpr const char* kNoPermissionToDownload = "No permission to download";
// A tap on a folder the user may not open.
inline constexpr const char* kNoPermissionToOpenFolder = "No permission to open the folder";
inline constexpr const char* kDocumentDetails = "Document details";
inline constexpr const char* kCreator = "Creator";
inline constexpr const char* kCreatedDate = "Created date";
inline constexpr const char* kModificationDate = "Modification date";
inline constexpr const char* kSize = "Size";
inline constexpr const char* kDownloadFile = "Download file";
inline constexpr const char* kDownloading = "Downloading";
inline constexpr const char* kPreviewFile = "Preview file";
inline constexpr const char* kDocumentBeingDownloaded = "The document is being downloaded,wait a moment";
// Composed with ":" and the server's reason where the table has no sentence
// for it; the English sentence takes the reason in place of "%@".
inline constexpr const char* kDownloadFailedReason = "Download failed,the reason for the error:";
// The document server turned the login down; its code takes the "%@".
inline constexpr const char* kDocumentLoginRefused = "The document server refused the login (error %@)";
// The chat screen.
inline constexpr const char* kKickedOutOfGroup =
    "You have been kicked out of the group in addition to, or the group has been disbanded";
inline constexpr const char* kWhetherToResend = "Whether to Resend the message";
inline constexpr const char* kNoFileCanBeSent = "No file can be sent";
// A send to a group the person has left (removed, or the group dissolved).
inline constexpr const char* kNotSentNoLongerAMember = "Not sent: no longer a member of the group";
// Back from a chat whose input holds a typed message.
inline constexpr const char* kTypedMessageNotSent = "The typed message is not sent, whether to return";
inline constexpr const char* kMayBeAnEmailAddress = "May be an Email address, you can";
inline constexpr const char* kSendEmail = "Send Email";
inline constexpr const char* kNewEmail = "New Email";
inline constexpr const char* kNoEmailAccount = "No Email Account";
inline constexpr const char* kSetTheEmailAccount = "Please set the Email Account to send Email";
inline constexpr const char* kEmailHasBeenSent = "Email has been sent";
// The attachment board's captions, by index.
inline constexpr const char* kBoardCamera = "Camera";
inline constexpr const char* kBoardPhoto = "Photo";
inline constexpr const char* kBoardFile = "File";
inline constexpr const char* kBoardVideoCall = "视频";
inline constexpr const char* kBoardAudioCall = "音频";
inline constexpr const char* kBoardShortVideo = "视频留言";
// The chat's input field and the call views' button.
inline constexpr const char* kMessageInput = "Message";
// The chat input bar: the hold-to-talk button and the captions of the
// picture-only switch and faces buttons.
inline constexpr const char* kHoldToTalk = "Hold To Talk";
inline constexpr const char* kVoiceInput = "Voice input";
inline constexpr const char* kTextInput = "Text input";
inline constexpr const char* kFaces = "Faces";
inline constexpr const char* kHangUp = "Hang up";
// The call views: the placed call's line, the captions of their round
// buttons and the status lines of a call that waits.
inline constexpr const char* kCalling = "正在呼叫...";
inline constexpr const char* kSpeaker = "免提";
inline constexpr const char* kMute = "静音";
inline constexpr const char* kAnswer = "接听";
inline constexpr const char* kDecline = "拒绝";
inline constexpr const char* kVideo = "视频";
inline constexpr const char* kSwitchCamera = "切换摄像头";
inline constexpr const char* kConnecting = "连接中";
inline constexpr const char* kPleaseAnswer = "请接听";
// A call when the login reply named no call server.
inline constexpr const char* kNoCallServer = "No call server is set";
// The announcement screens and the group's shared files.
inline constexpr const char* kFileDownloadNotSupported = "The file download isn\u2019t supported now";
inline constexpr const char* kGroupShareFiles = "Group share files";
// The subject every console announcement is given and stored with; shown
// through the string table.
inline constexpr const char* kConsoleAnnouncementSubject = "控制台公告";
// Lists with nothing to show.
inline constexpr const char* kNoAnnouncements = "No announcements";
inline constexpr const char* kNoSharedFiles = "No shared files";
inline constexpr const char* kNoMembers = "No members";
inline constexpr const char* kNoDownloadedFiles = "No downloaded files";
inline constexpr const char* kEmptyFolder = "This folder is empty";
// A list the server refused or never sent (the screen's pull asks again).
inline constexpr const char* kListNotLoaded = "The list could not be loaded";
// A search whose reply found nobody.
inline constexpr const char* kNoResults = "No Results";
// The file download screens, the folder list and the downloaded-file picker.
inline constexpr const char* kFileDetails = "File details";
inline constexpr const char* kUploadPersonnel = "upload personnel";
inline constexpr const char* kUploadTime = "upload time";
inline constexpr const char* kWaitAMomentPlease = "Wait a moment please";
inline constexpr const char* kContinueDownload = "Continue download";
inline constexpr const char* kFileTooLarge = "The file size is greater than 100MB\uff0cwhich can\u2019t be downloaded";
inline constexpr const char* kDownloadedFailed = "Downloaded failed";
// Shown as it stands, without the string table.
inline constexpr const char* kDownloadingNotSupported = "The downloading isn\u2019t supported now";
inline constexpr const char* kFolderList = "Folder list";
inline constexpr const char* kUnnamedFile = "Unnamed file";
inline constexpr const char* kUnnamedFolders = "Unnamed folders";
inline constexpr const char* kFileTooLargeToSend = "This file is too large, which can\u2019t be sended";
// The preview of a received file that the program does not show itself
// (%1 the file's name, %2 its type), and of a text too long to show whole.
inline constexpr const char* kOpenReceivedFileTitle = "Open file";
inline constexpr const char* kOpenWithDesktopQuestion = "Open \u201c%1\u201d (%2) with the desktop's program?";
inline constexpr const char* kNeverOpenedShowFolderQuestion =
    "\u201c%1\u201d (%2) could run a program, so it is never opened from here. Show it in its folder?";
inline constexpr const char* kOpen = "Open";
inline constexpr const char* kShowInFolder = "Show in folder";
inline constexpr const char* kPreviewShowsBeginning = "Only the beginning of this file is shown.";
}  // namespace texts

// Facts of the product that are shown as they are, not looked up.
namespace product {
inline constexpr const char* kClientVersion = "4.1.17";
inline constexpr const char* kMakerWebAddress = "https://www.korvex.example";
}  // namespace product

static_assert(std::string_view(texts::kLoginVersion).ends_with(product::kClientVersion) &&
                  std::string_view(texts::kAboutVersion).ends_with(product::kClientVersion),
              "the version keys name the client's version");

}  // namespace core
